#pragma once

// "Importação de Arquivo Padrão Procomp": the clerk chooses a Procomp dispatch file; it is read
// and checked whole, the options are asked (only "&Continuar" goes on), and the notes are made
// on a thread with a database session of its own while this window's log fills. The window
// stays open with the log when the import ends. Opening it chooses the file at once.

#include <memory>

#include "edi/UImportacaoProcomp.h"
#include "forms/Umensagem.h"

class QThread;

class TFImportacaoProcomp : public TFmensagem {
    Q_OBJECT
public:
    explicit TFImportacaoProcomp(QWidget* parent = nullptr);
    ~TFImportacaoProcomp() override;

    void ImportaArquivoProcomp();
    bool Executando() const { return m_thread != nullptr; }
    int NotasGravadas() const { return m_notasGravadas; }

signals:
    void terminou();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void GeraNotasProcomp(const TArquivoProcomp& arquivo, const TOpcoesImportacaoNotfis& opcoes);
    void Termina();

    std::unique_ptr<korv::db::Connection> m_conexao;
    std::unique_ptr<TImportacaoProcomp> m_run;
    TArquivoProcomp m_arquivo;
    QThread* m_thread = nullptr;
    bool m_iniciada = false;
    int m_notasGravadas = 0;
};
