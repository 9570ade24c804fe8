#pragma once
// The program's own pictures: button pictures, toolbar bitmaps, window
// icon, logos and backgrounds, each drawn here and written under the file
// name that the forms ask for. Names are looked up without regard to
// letter case, so each name is drawn once.
//
//   for (const auto& p : pictures::catalogue()) QImage img = pictures::draw(p.name);
//   QString error; if (!pictures::writeAll(folder, &error)) ...

#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

namespace pictures {

enum class Kind {
    Button,      // picture of a button without caption
    Toolbar,     // bitmap of a toolbar button
    Icon,        // window icon
    Logo,        // link button and printed-form logo
    Strip,       // wide button of a document list
    Picture,     // picture shown in an image box
    Background,  // stretched behind a form
};

struct Picture {
    QString name;  // file name as the forms write it (without ".\")
    QSize size;    // pixels
    Kind kind;
};

// Every picture, in a fixed order.
const std::vector<Picture>& catalogue();
// The picture of that name (any letter case); a null image for an unknown name.
QImage draw(const QString& name);
// The image format that a file name's extension asks for ("jpeg", "bmp", "ico", "png").
QByteArray formatOf(const QString& fileName);
// Writes every picture into `folder` (created when missing). False, with
// the reason in `error`, when a file could not be written.
bool writeAll(const QString& folder, QString* error);

}  // namespace pictures
