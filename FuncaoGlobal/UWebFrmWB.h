#pragma once

// TFrmWB: a page of the web application shown modally in an embedded browser, waiting for the
// page to say that the user's input was applied. A page tells the window through its status
// text (window.status) or its HTML:
// - status "APLICADO", or "APLICADO" anywhere in the loaded page: the window closes;
// - status "OBRIGATORIO": the user cannot close it ("A falta destas informações acarreta atraso
//   no faturamento!");
// - any other status: closing asks for confirmation.
// Only addresses on the configured web hosts are opened (EnderecoWebConfigurado).
//
// The embedded browser comes from its module (FuncaoGlobal/UNavegadorEmbutido.h), built when Qt
// WebEngine is installed; without it the window opens the page in the user's browser and closes
// at once.

#include <QDialog>
#include <QString>

class NavegadorEmbutido;
class QStatusBar;
class QWidget;

class TFrmWB : public QDialog {
    Q_OBJECT
public:
    explicit TFrmWB(QWidget* parent = nullptr);
    ~TFrmWB() override;

    // Loads the address when it is on a configured web host; false (and a message) otherwise.
    bool Navega(const QString& url);
    // The browser's status text changed (the page's bridge calls it).
    void wbStatusTextChange(const QString& texto);
    // The page finished loading with this HTML.
    void wbDocumentComplete(const QString& html);
    // The page asked to close its window.
    void wbQuit();
    // Whether the window may close now (asks the user where the page leaves it to him).
    bool FormCloseQuery();

    QString StatusTexto() const { return m_status; }
    // The address last loaded (empty before any).
    QString Endereco() const { return m_endereco; }
    bool ConfirmaFechamento = true;
    QWidget* wb = nullptr;        // the browser
    QStatusBar* StBar = nullptr;  // the page's status text

    // Whether the embedded browser can be had (its module is there and loads).
    static bool NavegadorDisponivel();
    // Runs a script in the page shown (nothing without the embedded browser).
    void ExecutaScript(const QString& codigo);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QString m_status;
    QString m_endereco;
    NavegadorEmbutido* m_navegador = nullptr;  // a child widget; null without the module
    bool m_fechando = false;
};

// Opens the page of the details the client requires (`url` + "P0=" session "&P2=" group "&P1=" number "&P3="
// code) in a TFrmWB captioned "Informe as Especificações exigidas pelo Cliente"; nothing for an
// empty address.
void AbreEspecificacaoCliente(int grupo, int numero, const QString& codigo, const QString& url);
