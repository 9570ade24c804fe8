#pragma once
// The report engine's settings file ("ZQPRN.INI"). Every key is optional;
// a missing file or key keeps the default.
//
//   [Printer]
//   Name=<printer>      the printer preselected when a report names none
//                       (empty: the system's default printer)
//   [Margins]
//   Left=360            the margins around the printable area, in twips
//   Top=360             (1/1440 inch); drawing coordinates start at the
//   Right=360           top-left corner of that area, and the usable page
//   Bottom=360          height that a report is given excludes them
//
// A relative file name is looked for next to the program and then in the
// current folder, in any letter case.

#include <QMarginsF>
#include <QString>

namespace zq::report {

struct ReportSettings {
    QString printer;
    QMarginsF margins{360, 360, 360, 360};  // twips
};

ReportSettings readReportSettings(const QString& file);

// The file at `path` (relative to `base` unless absolute), each part of
// it matched in any letter case; empty when there is none.
QString findFileAnyCase(const QString& path, const QString& base);

}  // namespace zq::report
