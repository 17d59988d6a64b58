#pragma once

#include "core/decimal.h"
#include "core/install_settings.h"

#include <QString>
#include <optional>

namespace lb {

// A row of the catalogue's barcode table lb_sptxm; a column without value is a null QString.
struct CatalogueProduct {
    QString barcode;   // txm
    QString name;      // spmc
    QString modelSize; // gg
    QString unit;      // dw
    QString origin;    // scd
};

// A product the shop created, as sent to the catalogue's table lb_upsp.
struct UploadedProduct {
    QString barcode;   // txm
    QString name;      // spmc
    QString unit;      // dw
    QString modelSize; // gg
    QString origin;    // scd
    Decimal price;     // sj1
};

// Why the installation's catalogue setting must not be used, or empty when it may: a
// connection text (which holds the server's password) in a file others may read.
QString catalogueSettingProblem(const InstallSettings &settings);

// One named ODBC connection to the catalogue server. Every failure (setting refused,
// server unreachable, login refused, statement failing) throws ActionError; the
// connection text itself never appears in an error.
class CatalogueConnection {
public:
    explicit CatalogueConnection(QString name) : name_(std::move(name)) {}

    // Opens the connection with the installation's connection text, without a prompt and
    // with its login timeout.
    void open(const InstallSettings &settings);
    bool isOpen() const;
    void close();

    // The first lb_sptxm row whose txm equals the barcode, if any.
    std::optional<CatalogueProduct> lookup(const QString &barcode) const;
    // Inserts one row into lb_upsp.
    void upload(const UploadedProduct &product) const;

    const QString &name() const { return name_; }

private:
    QString name_;
};

// The login window's connection, opened once at start and kept for the run.
CatalogueConnection &loginCatalogue();
// The till window's connection, opened by the synchronisation and used by the new
// product dialog afterwards.
CatalogueConnection &tillCatalogue();
// Closes both (data cleanup and restore close every connection first).
void closeCatalogueConnections();

} // namespace lb
