#pragma once

#include <QString>

namespace lb {

struct InstallSettings;

// A product goes to the label scale when its code is 1 to 4 digits whose value lies
// between 1 and 999 (leading zeros allowed: "007" goes, "0" and "1000" do not).
bool isScalePluCode(const QString &code);

// "下传电子秤": replaces the scale program's PLU table with the store's scale products
// in one transaction, then starts the scale program detached in its own folder.
// Returns false when the scale program's folder or database is missing or the database
// refuses the rows (the old PLUs stay and nothing is started), or when the program
// does not start.
bool downloadToScale(const InstallSettings &settings);

} // namespace lb
