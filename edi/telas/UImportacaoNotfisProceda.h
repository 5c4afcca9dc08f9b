#pragma once

// "Importação de Arquivo Padrão Proceda": the NOTFIS import as the clerk runs it from the menu.
// Opening it asks the options (only "&Continuar" goes on; any other close cancels), checks the
// pick-up order and asks for the files; then the run works on a thread with a database session of
// its own while this window receives its log and a progress window follows the notes of the file
// being written (its "Cancelar" stops the run between batches). The run's messages are shown on
// the interface thread through the dialog host. The window stays open after the run until the
// clerk closes it; while the run works it does not close.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "FuncaoGlobal/UVerAndamento.h"
#include "edi/UImportacaoNotfis.h"
#include "platform/ui/Screen.h"

class QPlainTextEdit;
class QThread;
class QTimer;


class TFImportacaoNotfisProceda : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFImportacaoNotfisProceda(QWidget* parent = nullptr);
    ~TFImportacaoNotfisProceda() override;

    QPlainTextEdit* Memo;

    QStringList Linhas() const;
    bool Executando() const { return m_thread != nullptr; }
    TFVerAndamento* JanelaAndamento() const { return m_andamento; }
    int NotasGravadas() const { return m_notasGravadas; }

signals:
    // The run ended (or never started: the options or the files were not given).
    void terminou();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Inicia();
    bool Prepara(const TOpcoesImportacaoNotfis& opcoes);
    void Executa(const QStringList& arquivos);
    void Termina();
    void MostraMensagem(const QString& texto, const QString& titulo, int icone);
    void Andamento(int feitos, int total);

    std::unique_ptr<korv::db::Connection> m_conexao;
    std::unique_ptr<TImportacaoNotfis> m_run;
    QThread* m_thread = nullptr;
    QPointer<TFVerAndamento> m_andamento;
    QTimer* m_cancelamento = nullptr;
    bool m_iniciada = false;
    int m_notasGravadas = 0;
    QString m_sessaoReimportacao;  // a re-import's comparison, handed to the spreadsheet at the end
};
