#pragma once
// Hands documents, web addresses and programs to the desktop, or runs a
// program and waits for its end while the program keeps serving its events.
// Programs always get their arguments as a list, never through a shell.

#include <QString>
#include <QStringList>
#include <cstdint>

class clsZQShell {
public:
    // With isModal "0": opens the file (a document, a web address, or a
    // program given by its name) and returns at once; a file that does not
    // exist opens nothing and is not reported. Otherwise runs it as a
    // program and waits. Always 0. Names without a folder are looked for in
    // the current folder.
    int16_t ZQShellApp(const QString& fileName, const QString& isModal, int32_t formName = 0);
    // Runs the program with its arguments and waits for its end, the event
    // loop kept running. 0 when it ran; non-zero when it could not be started.
    int32_t ZQShellModal(const QString& program, const QStringList& arguments = {});
};
