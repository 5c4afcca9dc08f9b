/*
 * Maintains the occurrence types of the result analysis, each with a description and a responsible
 * sector, using the record flow of TFCadModel. The sector is picked in a combo that is not bound
 * to the database: a choice is copied into ID_RESPONSAVEL, and after a search the combo is moved
 * to match the record found. The combo's change signal also fires when code moves it, so the write
 * to the record depends on the edit state.
 */
#include "management/telas/UCadAnaliseResultadoTipoOcorrencia.h"

#include <QComboBox>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "management/telas/USetorResponsavel.h"
#include "platform/db/Dataset.h"

// The sectors are loaded last, into the combo that montaTela created and after the base class has
// been set up.
TFCadAnaliseResultadoTipoOcorrencia::TFCadAnaliseResultadoTipoOcorrencia(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Tipos de Ocorrência - Análise de Resultado",
            .paramRetorno1 = "@RET_ID_TIPO",
            .retornos = {"ID_TIPO", "DESCRICAO"}});
    FormCreate();
    CarregaSetoresResponsaveis(Combosetor);
}

void TFCadAnaliseResultadoTipoOcorrencia::montaTela()
{
    setObjectName(QStringLiteral("FCadAnaliseResultadoTipoOcorrencia"));
    setWindowTitle(QStringLiteral("Cadastro de Tipos de Ocorrência - Análise de Resultado"));
    Qry->setSql(QStringLiteral(
        "select id_tipo, descricao, id_responsavel, data_inclusao, usuario_inclusao, data_alteracao, usuario_alteracao "
        "from dbo.analise_resultado_tipo_ocorrencia where id_tipo = :id_tipo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_ANALISE_RESULTADO_TIPO_OCORRENCIA"));

    // Created before DeclaraCampos, which places it as the ready-made cell "SETOR". That name is
    // not a column of the query; the stored value is ID_RESPONSAVEL beside it.
    Combosetor = new QComboBox(Painel);
    Combosetor->setObjectName(QStringLiteral("Combosetor"));
    DeclaraCampos({
        {{.campo = "ID_TIPO", .rotulo = "ID", .tipo = TipoCampo::Leitura, .nome = "DbEdt_IdTipo", .largura = 6},
         {.campo = "DESCRICAO", .rotulo = "Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao", .colunas = 3}},
        {{.campo = "ID_RESPONSAVEL", .rotulo = "ID Resp.", .tipo = TipoCampo::Leitura, .nome = "DbEdt_IdResponsavel",
          .largura = 6},
         {.campo = "SETOR", .rotulo = "Setor Responsável", .colunas = 3, .pronto = Combosetor}},
        {{.campo = "DATA_INCLUSAO", .rotulo = "Dt Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUARIO_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DATA_ALTERACAO", .rotulo = "Dt Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "USUARIO_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = TipoCampo::Leitura}},
    });
    // currentIndexChanged reports changes made by code as well as by the user, including those
    // while the list is loaded or the combo is repositioned. CombosetorChange must therefore
    // tolerate calls with no row in edit.
    connect(Combosetor, &QComboBox::currentIndexChanged, this, [this](int indice) {
        ExecutaAcao(this, [this, indice] { CombosetorChange(indice); });
    });
}

void TFCadAnaliseResultadoTipoOcorrencia::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // Follows the edit state of the query and not the flag received, the same test that
    // CombosetorChange uses before writing.
    Combosetor->setEnabled(EmEdicao(*Qry));
}

void TFCadAnaliseResultadoTipoOcorrencia::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Removes the sector left from the record seen before. The change signal this may cause
    // carries position -1, which has no item data, so nothing is written to the new row.
    Combosetor->setCurrentIndex(-1);
    Qry->fieldByName(QStringLiteral("USUARIO_INCLUSAO")).setAsString(UsuarioLogado);
}

void TFCadAnaliseResultadoTipoOcorrencia::AlterarClick()
{
    TFCadModel::AlterarClick();
    // The base class may return without opening the row for editing, so the state is checked
    // before the user is stamped.
    if (EmEdicao(*Qry))
        Qry->fieldByName(QStringLiteral("USUARIO_ALTERACAO")).setAsString(UsuarioLogado);
}

// The item carries the sector's number itself: sectors above 99 keep all their digits.
void TFCadAnaliseResultadoTipoOcorrencia::CombosetorChange(int indice)
{
    const QVariant setor = Combosetor->itemData(indice);
    // Ignores moves made while a record is merely viewed, and position -1, whose data is null.
    // Without the first test, showing a record would try to write to it.
    if (!EmEdicao(*Qry) || setor.isNull())
        return;
    // The read-only "ID Resp." edit belongs to this field, so the number written is the one that
    // will be saved.
    Qry->fieldByName(QStringLiteral("ID_RESPONSAVEL")).setAsInteger(setor.toInt());
}

void TFCadAnaliseResultadoTipoOcorrencia::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Tipos de Ocorrência - Análise de Resultado");
    pesquisa.config.tabela = QStringLiteral("VIEW_ANALISE_RESULTADO_TIPO_OCORRENCIA");
    pesquisa.config.colunas = QStringLiteral("ID_TIPO, DESCRICAO, RESPONSAVEL AS [Responsável]");
    pesquisa.config.campos = QStringLiteral("ID_TIPO,DESCRICAO");
    pesquisa.config.campoChave = QStringLiteral("DESCRICAO");
    pesquisa.config.ordem = QStringLiteral("ID_TIPO");
    pesquisa.config.retornos[0] = QStringLiteral("ID_TIPO");
    pesquisa.rotulos = {QStringLiteral("ID Tipo"), QStringLiteral("Descrição")};
    // The dialog gives back the ID_TIPO of the chosen row, or an empty text when none is chosen,
    // which becomes an empty key list for the editor.
    const QString tipo = AbrePesquisaConfiguravel(this, pesquisa);
    Editor().abrePorChaves(tipo.isEmpty() ? QStringList{} : QStringList{tipo});
    // Moves the unbound combo to the sector of the record just opened. It needs that record
    // loaded, so it comes after abrePorChaves; without a choice the combo stays where it was.
    if (!tipo.isEmpty())
        PosicionaSetorResponsavel(Combosetor, Qry->fieldByName(QStringLiteral("ID_RESPONSAVEL")).value());
    Botoes();
}
