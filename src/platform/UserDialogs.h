#pragma once
// Every message box, input box and file dialog of the program goes through this
// interface, so tests can answer them and check what was asked.

#include <QString>
#include <optional>

class QWidget;

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

struct FileDialogRequest {
    QString title;
    QString filter;          // Qt filter syntax: "Rich Text (*.rtf);;Plain Text (*.txt)"
    QString selectedFilter;  // the filter shown first
    QString fileName;        // suggested name or starting folder
    bool confirmOverwrite = true;
};

// Printer Setup's print dialog: the printer it opens on and what the user chose.
struct PrintSetupRequest {
    QString printerName;     // an installed printer, or "PDF file"
    QString pdfFile;         // suggested file when "PDF file" is the printer
};
struct PrintSetupChoice {
    QString printerName;     // an installed printer, or "PDF file" for printing to a file
    QString pdfFile;         // the file chosen in the dialog for "PDF file" (may be empty)
    int copies = 1;
};

class UserDialogs
{
public:
    virtual ~UserDialogs() = default;
    virtual MsgAnswer message(QWidget *parent, const QString &text, const QString &title,
                              MsgIcon icon, MsgButtons buttons = MsgButtons::Ok) = 0;
    // nullopt when the user cancelled.
    virtual std::optional<QString> input(QWidget *parent, const QString &prompt, const QString &title,
                                         const QString &defaultText = {}) = 0;
    virtual std::optional<QString> openFile(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual std::optional<QString> saveFile(QWidget *parent, const FileDialogRequest &request) = 0;
    // The print dialog without selection and page range. nullopt when cancelled, as
    // dialog sets that never print answer.
    virtual std::optional<PrintSetupChoice> printSetup(QWidget *, const PrintSetupRequest &) { return std::nullopt; }
};

// The real dialogs.
class QtUserDialogs : public UserDialogs
{
public:
    MsgAnswer message(QWidget *parent, const QString &text, const QString &title, MsgIcon icon,
                      MsgButtons buttons) override;
    std::optional<QString> input(QWidget *parent, const QString &prompt, const QString &title,
                                 const QString &defaultText) override;
    std::optional<QString> openFile(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<QString> saveFile(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<PrintSetupChoice> printSetup(QWidget *parent, const PrintSetupRequest &request) override;
};

// Turns a "Name (*.a)|*.a|Other|*.b" filter into Qt's "Name (*.a);;Other (*.b)" form,
// same types in the same order.
QString toQtFilter(const QString &pipeFilter);
