#pragma once
// The about box: name, version, the maker's web page and e-mail address.
// It closes as soon as it loses the focus.
#include <QDialog>
#include <memory>

#include "Maker.h"

class AppContext;
namespace Ui {
class Tabout_pellar_form;
}

class Tabout_pellar_form : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kWebAddress = address::kMakerWebAddress;
    static constexpr const char* kMailAddress = address::kMakerMailAddress;

    Tabout_pellar_form(AppContext& app, QWidget* parent);
    ~Tabout_pellar_form() override;
    Ui::Tabout_pellar_form& Form() { return *ui; }

    void FormCreate();
    // The version text its opener read at start ("Version: 3.0").
    void ShowVersion(const QString& text);
    void FormDeactivate();
    void Label5Click();  // open the web page
    void Label3Click();  // write an e-mail

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    AppContext& app_;
    std::unique_ptr<Ui::Tabout_pellar_form> ui;
};
