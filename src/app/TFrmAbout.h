#pragma once

#include <QDialog>
#include <functional>

namespace ui {
class DialogService;
}  // namespace ui

// "Copyrights": picture, product name and version, a short description, the maker's site, Help, OK.
class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    // Names `dataDir` as where the program keeps its files.
    TFrmAbout(ui::DialogService& dialogs, const std::string& dataDir, QWidget* parent);
    static constexpr const char* kSite = "https://www.corvatek.example/";
    // Run when the user asks for the help from here; the dialog closes first.
    std::function<void()> OnHelp;

private:
    ui::DialogService& dialogs_;
};
