#pragma once

// "Importação de NF-e via SEFAZ": the clerk consults an NF-e on the tax authority's public query
// page in the embedded browser (typing the key and the captcha there) and "Importar via Site"
// records the invoice the page shows; its access key is then shown and its DANFE can be opened.
// The query address is the setting "NFE"/"URL_CONSULTA"; the browser's own page goes to that
// host only. Without the browser module the page opens in the user's browser and nothing can
// be imported from it.

#include <QString>
#include <functional>

#include "platform/ui/Screen.h"

class NavegadorEmbutido;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QWidget;

class TFImportaNFeSEFAZ : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFImportaNFeSEFAZ(QWidget* parent = nullptr);
    ~TFImportaNFeSEFAZ() override;

    QLineEdit* edtURL;  // hidden: the query page's address
    QLabel* Label1;
    QLineEdit* edtChave;
    QPushButton* btnOK;
    QPushButton* btnImportarHTML;  // "Importar via Site"
    QPushButton* btnDanfe;         // "Visualizar DANFE"
    QPushButton* btnImportarXML;   // never enabled
    QCheckBox* ckDecaptcha;        // never enabled
    QWidget* WebBrowser1;
    QStatusBar* StatusBar1;

    // The query page's address: the setting, or the national portal's complete query.
    static QString EnderecoConsulta();
    // The copy of the last page imported, in the working folder.
    static QString ArquivoCopiaPagina();

    void btnOKClick();
    void btnImportarHTMLClick();
    void btnDanfeClick();
    // Imports the body of the page shown (the end of "Importar via Site").
    void ImportaPagina(const QString& html);
    QString ChaveImportada() const { return m_chave; }

    // Reads the body of the page shown; the embedded browser's by default (tests give a page).
    std::function<void(std::function<void(const QString& html)>)> LeCorpoPagina;

signals:
    void importou(bool ok);

private:
    NavegadorEmbutido* m_navegador = nullptr;
    QString m_chave;
    bool m_importando = false;
};
