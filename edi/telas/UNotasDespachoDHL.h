#pragma once

// "Gera Nota Despacho para DHL": the clerk chooses a DHL file (a text file, a ".ex*" file or a zip
// of them); it is put in the work folder (a zip unpacked there), the import options are asked,
// and the notes are made on a thread with a database session of its own while the log fills.
// Opening the window chooses the file at once.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "edi/UImportacaoNotfisDHL.h"
#include "platform/ui/Screen.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;

class TfrmNDHL : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TfrmNDHL(QWidget* parent = nullptr);
    ~TfrmNDHL() override;

    QPushButton* BitBtn1;  // "Gerar"
    QPushButton* Sair;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QProgressBar* GaugeArq;
    QProgressBar* GaugeImpdados;
    QPlainTextEdit* Memo1;

    // The folder the files are imported from, emptied at every run ("ND" by the program).
    static QString PastaTrabalho();
    bool Executando() const { return m_thread != nullptr; }
    int NotasGravadas() const { return m_notasGravadas; }

    virtual void BitBtn1Click();

signals:
    void terminou();

protected:
    // The import a run makes on its own connection (on the run's thread): true when it ended
    // well; `notas` the notes it saved.
    using TTrabalhoImportacao =
        std::function<bool(korv::db::Connection& conexao, TSaidaImportacaoNotfis saida, int& notas)>;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Starts the import on a thread with a database session of its own, the log filling.
    void Executa(TTrabalhoImportacao trabalho);
    // The end of a run, back on the screen's thread.
    virtual void Termina(bool ok);
    // What every end of a run does first: the thread joined, the buttons and the count updated.
    void FinalizaExecucao();
    void Mensagem(const QString& texto, const QString& titulo, int icone);

private:
    bool PreparaPasta(const QString& escolhido);

    std::unique_ptr<korv::db::Connection> m_conexao;
    QThread* m_thread = nullptr;
    bool m_iniciada = false;
    bool m_ok = false;
    int m_notasGravadas = 0;
    QString m_sessaoReimportacao;  // the web session of a re-import's comparison
};
