#pragma once

// The files attached to one record (an invoice, a purchase order ...), each with its document
// type, kept in a table of the catalog of attached files: the list, attaching a file (Incluir, the
// file and its type or observation, Gravar), changing its type or observation where the record allows it (Alterar, Gravar),
// removing one (Excluir, with or without a question) and opening one by a double click. A screen for one kind of record gives its table, key and record procedure; it lives
// inside its record's screen, which hands it the key of the record shown.

#include <QLineEdit>
#include <QToolButton>

#include "forms/UCadModel.h"
#include "platform/ui/DBGrid.h"

// The columns of a files table (and, with "@" and in upper case, the record procedure's
// parameters for them).
struct ColunasArquivosVinculados {
    QString id = QStringLiteral("id_seq");
    QString conteudo = QStringLiteral("ole_doc");
    QString nome = QStringLiteral("ole_filename");
    QString tipo = QStringLiteral("id_tp_doc");
    QString usuario = QStringLiteral("ds_user");
};

struct ConfigArquivosVinculados {
    QString nomeTela;      // the object name
    QString titulo;
    QString tabela;        // korvelta_check_list.<table>
    QStringList chaves;    // the key columns of the record the files belong to, in the procedure's order
    QString procedimento;  // its parameters: @TIPO, one per key, @ID_SEQ, @OLE_DOC, ..., @DS_USER
    QStringList retornos;  // the procedure's output parameters giving the key back
    QString pasta;         // under the user's data folder, where an opened file is written
    // The menu place whose rights the screen follows.
    QString nivel2;
    QString nivel3;
    QString nivel4 = {};
    // Alterar changes a file's document type (its bytes and name stay).
    bool permiteAlterar = false;
    ColunasArquivosVinculados colunas = {};
    // Excluir asks "Confirma exclusão?" first.
    bool perguntaExclusao = false;
    // Each file carries a free observation (column and parameter OBSERVACAO, typed in
    // "Observação") instead of a document type; Alterar changes it.
    bool observacao = false;
};

// The largest file attached, in bytes (setting [ARQUIVOS] TAMANHO_MAXIMO_MB, 50 MB).
qint64 TamanhoMaximoArquivoVinculado();

class TFCadArquivosVinculados : public TFCadModel {
    Q_OBJECT
public:
    TFCadArquivosVinculados(const ConfigArquivosVinculados& config, QWidget* parent);

    // Keeps the record's key for new rows and lists its files.
    void CarregaArquivos(const QVariantList& chave);

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;
    void SB_ArquivoClick();
    void SB_TipoDocClick();
    // Writes the file of the current row to the user's folder, under its cleaned name made unique
    // and not executable, and opens it with the desktop's program for it; returns the path
    // written (empty when the list has no row).
    QString AbreArquivo();

    QLineEdit* EdtArquivo;  // "Informe o arquivo a ser vinculado:"
    QToolButton *SB_Arquivo, *SB_TipoDoc;
    korv::ui::DBGrid* GrdArquivos;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    // Runs the record procedure for the row shown and lists the record's files again.
    void executaProcedimento(const QString& tipo, const QByteArray& conteudo, const QString& nomeArquivo);

    ConfigArquivosVinculados m_config;
    QVariantList m_chave;
};
