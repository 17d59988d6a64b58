/*
 * Reaches the catalogue database over ODBC: opens and closes named Qt connections, looks up
 * barcodes and inserts products. A CatalogueConnection holds only a name, and the connection
 * itself lives in Qt's registry under it, so lookup() and upload() need a successful open() before
 * them. Both pass through prepared() and execute(), which turn a driver error into an ActionError.
 */
#include "catalogue/catalogue_server.h"

#include "core/action_error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace lb {

namespace {

QString failureText(const QSqlError &error, const QString &fallback)
{
    // The driver's own text; the connection text is never added to it.
    const QString text = error.text().trimmed();
    return text.isEmpty() ? fallback : text;
}

QString textOf(const QVariant &value)
{
    // Null stays a null QString, which the new product dialog tells apart from a value when it
    // decides whether to overwrite a field.
    return value.isNull() ? QString() : value.toString();
}

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    // A name that was never opened gives an invalid handle, which also counts as not open, so a
    // call before open() ends here.
    if (!db.isOpen())
        throw ActionError(QStringLiteral("商品库未连接"));
    QSqlQuery query(db);
    // Has to be set before the statement is prepared; results are read once from the front, so the
    // driver need not keep earlier rows.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw ActionError(failureText(query.lastError(), QStringLiteral("商品库语句无法执行")));
    return query;
}

void execute(QSqlQuery &query)
{
    if (!query.exec())
        throw ActionError(failureText(query.lastError(), QStringLiteral("商品库语句无法执行")));
}

} // namespace

QString catalogueSettingProblem(const InstallSettings &settings)
{
    if (!settings.readableByOthers)
        return {};
    return QStringLiteral("安装设置文件 %1 可被其他用户读取，其中的商品库连接信息（含密码）不安全，"
                          "本次不使用商品库。请把该文件的权限改为仅所有者可读写（例如 chmod 600 %1）。")
        .arg(settings.path);
}

void CatalogueConnection::open(const InstallSettings &settings)
{
    // Both checks come before the connection is touched, so a refused setting leaves one that is
    // already open as it was.
    if (settings.catalogueConnection.trimmed().isEmpty())
        throw ActionError(QStringLiteral("未设置商品库连接"));
    const QString problem = catalogueSettingProblem(settings);
    if (!problem.isEmpty())
        throw ActionError(problem);

    // An existing connection is reused, since adding the same name again would replace it under
    // any handle still in use. The false keeps database() from opening it with its old settings.
    QSqlDatabase db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
    db.close();
    // QODBC connects with SQL_DRIVER_NOPROMPT: no login box can come up.
    db.setDatabaseName(settings.catalogueConnection);
    // At least one second: a configured 0 becomes 1, because ODBC takes 0 as waiting without
    // limit.
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(qMax(1, settings.catalogueLoginTimeoutSeconds)));
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open())
        throw ActionError(failureText(db.lastError(), QStringLiteral("商品库无法连接")));
}

bool CatalogueConnection::isOpen() const
{
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

void CatalogueConnection::close()
{
    if (!QSqlDatabase::contains(name_))
        return;
    // The handle is a temporary that is gone when this statement ends; removeDatabase() wants no
    // handle left on the connection.
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

std::optional<CatalogueProduct> CatalogueConnection::lookup(const QString &barcode) const
{
    QSqlQuery query = prepared(QSqlDatabase::database(name_, false),
                               QStringLiteral("SELECT txm, spmc, gg, dw, scd FROM lb_sptxm WHERE txm = ?"));
    query.addBindValue(barcode);
    execute(query);
    if (!query.next())
        return std::nullopt;
    // Filled by position, so the columns of the SELECT must keep the order of the fields in
    // CatalogueProduct.
    return CatalogueProduct{textOf(query.value(0)), textOf(query.value(1)), textOf(query.value(2)), textOf(query.value(3)),
                            textOf(query.value(4))};
}

void CatalogueConnection::upload(const UploadedProduct &product) const
{
    // Here dw comes before gg, the reverse of lookup(). The values are bound by position and must
    // follow this column list.
    QSqlQuery query =
        prepared(QSqlDatabase::database(name_, false),
                 QStringLiteral("INSERT INTO lb_upsp (txm, spmc, dw, gg, scd, sj1) VALUES (?, ?, ?, ?, ?, ?)"));
    query.addBindValue(product.barcode);
    query.addBindValue(product.name);
    query.addBindValue(product.unit);
    query.addBindValue(product.modelSize);
    query.addBindValue(product.origin);
    // The exact decimal text; the server converts it to its numeric column.
    query.addBindValue(product.price.toPlainText());
    execute(query);
}

CatalogueConnection &loginCatalogue()
{
    static CatalogueConnection connection(QStringLiteral("catalogue_login"));
    return connection;
}

CatalogueConnection &tillCatalogue()
{
    static CatalogueConnection connection(QStringLiteral("catalogue_till"));
    return connection;
}

void closeCatalogueConnections()
{
    loginCatalogue().close();
    tillCatalogue().close();
}

} // namespace lb
