#pragma once

// Zip archives of the program: packing files (error screenshots, mail archives, EDI files) and
// unpacking report packages and imports, with or without the progress window.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>

class QLabel;
class QProgressBar;
class QPushButton;

namespace korv::office {
struct ResultadoZip;
}

// Where a packing failure is told (the first panel of the main form's status bar).
using AvisoStatus = std::function<void(const QString&)>;

// Packs one file (when `arquivo` is not empty) or else the list into the archive. An empty
// archive name or nothing to pack writes nothing and reports nothing; a failure is told to
// `avisoStatus` when given. The caller checks the archive's existence when it needs it.
void CompactaArquivos(const QString& arquivoZip, const QString& arquivo, const QStringList& arquivos = {},
                      const AvisoStatus& avisoStatus = {});
// Unpacks every file of the archive into the folder, replacing files of the same name, without
// the progress window. A refused or unreadable archive gets a message; false then.
bool DescompactaArquivo(const QString& arquivoZip, const QString& pasta);
// Unpacks through the progress window (off the screen unless `visivel`). As an import, the
// count of files is shown at the end, then whether the import was complete or cancelled.
void DescompactaComProgresso(const QString& arquivoZip, const QString& senha, const QString& pasta,
                             bool comoImportacao, bool visivel = true);
// Packs the files through the progress window; true when the archive was written.
bool CompactaComProgresso(const QString& arquivoZip, const QStringList& arquivos,
                          bool mostraResultado = false, bool visivel = true);

// The progress window of packing and unpacking. Its start message (WM_INICIA_FORM packs,
// WM_INICIA_FORM2 unpacks) runs the work in a worker thread while the window shows the current
// file and the percentages and takes the "Cancelar" click.
class TFzipTV : public QDialog {
    Q_OBJECT
public:
    explicit TFzipTV(QWidget* owner = nullptr);
    ~TFzipTV() override;

    QLabel* Label1;        // headline
    QLabel* Label2;        // action
    QLabel* Label3;        // "Processo"
    QLabel* Label4;        // current file
    QProgressBar* Gauge1;  // current file
    QProgressBar* Gauge2;  // whole archive
    QPushButton* BitBtn1;  // "Cancelar"

    // What to do, set by the creator before the start message arrives.
    QString ArquivoZip;
    QString Pasta;
    QString Senha;
    QStringList Arquivos;
    bool MostraResultado = false;

    bool Cancelado() const { return m_cancelado; }
    bool Concluido() const { return m_concluido; }
    int QuantidadeArquivos() const { return m_quantidade; }

    void BitBtn1Click();

protected:
    bool event(QEvent* event) override;

private:
    void montaTela();
    void executa(bool compactando);
    void mostraAndamento();
    void avancoTrabalho(const QString& arquivo, int porcentoArquivo, int porcentoTotal);

    std::atomic_bool m_cancelar{false};
    bool m_cancelado = false;
    bool m_concluido = false;
    bool m_pedidoTesteFeito = false;
    int m_quantidade = 0;
    std::mutex m_trava;
    QString m_arquivoAtual;
    int m_porcentoArquivo = 0;
    int m_porcentoTotal = 0;
};
