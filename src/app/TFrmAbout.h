#pragma once

#include <QDialog>
#include <functional>

// "Copyrights": picture, product name and version, a short description, the maker's site, Help, OK.
class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget* parent);
    static constexpr const char* kSite = "https://www.corvatek.example/";
    // Run when the user asks for the help from here; the dialog closes first.
    std::function<void()> OnHelp;
};
