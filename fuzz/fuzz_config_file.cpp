// The configuration file is edited by hand and by other programs: any bytes in it must
// read without a crash, and a value written into it must read back as written.
#include "core/action_error.h"
#include "store/config_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString configPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static QTemporaryDir dir;
    configPath = dir.filePath(QStringLiteral("config.ini"));
    qputenv("LBPOS_CONFIG", configPath.toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile file(configPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        for (const char *key : {"kxcom", "jjcom", "dayinji", "sfdy"})
            (void)lb::configFlagIsYes(lb::ReadConfigValue(QStringLiteral("Set"), QLatin1String(key)));
        if (!lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("jjcom"), QStringLiteral("无")))
            std::abort();
        if (lb::ReadConfigValue(QStringLiteral("set"), QStringLiteral("JJCOM")) != QStringLiteral("无"))
            std::abort();
    } catch (const lb::ActionError &) {
        std::abort(); // the file is there and writable: nothing may fail
    }
    return 0;
}
