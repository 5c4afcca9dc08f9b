/*
 * Registers the occurrence types, where each applies, the documents related to each and the log of
 * changes. The type's own row is edited and saved through the base register, while QryDocto and
 * QryLog are details that follow the row in Qry. Documents take another path: the buttons of the
 * group box call documento, which runs its procedure at once without waiting for Gravar and then
 * reloads both details. They therefore need a type that already has a code, which tipoAtual
 * checks.
 */
#include "tracking/UCadOcorrenciaTipo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Look.h"

// The order matters: both detail queries must exist before the grids that show them, and the grids
// before DeclaraCampos places them. montaDocumentos runs inside that declaration and uses
// QryDocto.
TFCadOcorrenciaTipo::TFCadOcorrenciaTipo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadOcorrenciaTipo"));
    setWindowTitle(QStringLiteral("Cadastro de Tipos de Ocorrência"));
    Qry->setSql(QStringLiteral("select id_tp_ocorr, ds_tp_ocorr, aplica_em_nd, aplica_em_coleta, aplica_em_awb, "
                               "usua_inclusao, dt_inclusao, usua_alteracao, dt_alteracao "
                               "from dbo.ocorrencia_tipo where id_tp_ocorr = :id_tp_ocorr"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_OCORRENCIA_TIPO"));
    // The parameter has the same name as the key column of Qry, from which it is filled once
    // setMaster links the two.
    QryDocto = new korv::db::Dataset(Qry->connection(),
                                     QStringLiteral("select id_docto, desc_docto from dbo.view_ocorrencia_tipo_docto "
                                                    "where id_tp_ocorr = :id_tp_ocorr order by desc_docto"),
                                     this);
    QryDocto->setObjectName(QStringLiteral("QryDocto"));
    QryLog = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select dt_hora, usuario, case tp_acao when 'I' then 'Inserção' when 'A' then 'Alteração' "
                       "else 'Exclusão' end as acao, ds_tp_ocorr, aplica_em_nd, aplica_em_coleta, aplica_em_awb "
                       "from dbo.ocorrencia_tipo_log where id_tp_ocorr = :id_tp_ocorr order by id_seq desc"),
        this);
    QryLog->setObjectName(QStringLiteral("QryLog"));
    GridLog = CriaGradeLista(Painel, QStringLiteral("GridLog"), QryLog,
                             {{"DT_HORA", "Data/Hora"},
                              {"USUARIO", "Responsável"},
                              {"ACAO", "Ação"},
                              {"DS_TP_OCORR", "Descrição do Tipo de Ocorrência"},
                              {"APLICA_EM_ND", "Aplica ND"},
                              {"APLICA_EM_COLETA", "Aplica Coleta"},
                              {"APLICA_EM_AWB", "Aplica AWB"}});
    DeclaraCampos({
        {{.campo = "ID_TP_OCORR", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 8},
         {.campo = "DS_TP_OCORR", .rotulo = "Descrição do Tipo de Ocorrência", .obrigatorio = true,
          .nome = "DbEdt_Descricao", .colunas = 3}},
        {{.campo = "APLICA", .rotulo = "Aplicar Em", .colunas = 4,
          .grupo = {{{.campo = "APLICA_EM_ND", .rotulo = "ND", .tipo = TipoCampo::Marca, .nome = "DbChk_ND"},
                     {.campo = "APLICA_EM_COLETA", .rotulo = "Coleta", .tipo = TipoCampo::Marca, .nome = "DbChk_Coleta"},
                     {.campo = "APLICA_EM_AWB", .rotulo = "AWB", .tipo = TipoCampo::Marca, .nome = "DbChk_AWB"}}}}},
        {{.campo = "USUA_INCLUSAO", .rotulo = "Resp.Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DT_INCLUSAO", .rotulo = "Dt.Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Resp.Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "DT_ALTERACAO", .rotulo = "Dt.Alteração", .tipo = TipoCampo::Leitura}},
        {{.campo = "DOCUMENTOS", .colunas = 4, .pronto = montaDocumentos()}},
        {{.campo = "ALTERACOES", .rotulo = "Alterações", .colunas = 4, .pronto = GridLog}},
    });
    // The documents and the log follow the type shown.
    QryDocto->setMaster(Qry);
    // Linked after the fields are declared, in the same way as the documents.
    QryLog->setMaster(Qry);
    SetVar({.nivel2 = "Tabela", .nivel3 = "Código Ocorrência", .paramRetorno1 = "@RETORNAID_TP_OCORR"});
    FormCreate();
}

// Builds the group box for the related documents and creates the controls that HabilitaCampos and
// documento use later, so it must have run before either of them.
QWidget* TFCadOcorrenciaTipo::montaDocumentos()
{
    auto* caixa = new QGroupBox(QStringLiteral("Documentos Relacionados"), Painel);
    caixa->setObjectName(QStringLiteral("GB_Documentos"));
    auto* grade = new QGridLayout(caixa);
    Edt_IdDocto = new QLineEdit(caixa);
    Edt_IdDocto->setObjectName(QStringLiteral("Edt_IdDocto"));
    // Accepts digits only, or nothing at all. The validator limits typing; text set by code, as
    // the document lookup does, is not held back by it.
    Edt_IdDocto->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edt_IdDocto));
    SB_PesqDoctoDiversos = CriaBotaoPesquisa(caixa, QStringLiteral("SB_PesqDoctoDiversos"), QStringLiteral("Pesquisa de Documentos"));
    Incluir1 = new QPushButton(QStringLiteral("Incluir"), caixa);
    Incluir1->setObjectName(QStringLiteral("Incluir1"));
    Excluir1 = new QPushButton(QStringLiteral("Excluir"), caixa);
    Excluir1->setObjectName(QStringLiteral("Excluir1"));
    GridDocto = CriaGradeLista(caixa, QStringLiteral("GridDocto"), QryDocto,
                               {{"ID_DOCTO", "Id.Docto"}, {"DESC_DOCTO", "Texto Para Registro de Ocorrência"}});
    grade->addWidget(CriaRotulo(caixa, QStringLiteral("Lbl_IdDocto"), QStringLiteral("Id.Docto")), 0, 0);
    grade->addWidget(Edt_IdDocto, 1, 0);
    grade->addWidget(SB_PesqDoctoDiversos, 1, 1);
    grade->addWidget(Incluir1, 1, 2);
    grade->addWidget(Excluir1, 1, 3);
    // The grid takes the third row across all four columns, under the edit and its buttons.
    grade->addWidget(GridDocto, 2, 0, 1, 4);
    AoClicar(SB_PesqDoctoDiversos, this, [this] { SB_PesqDoctoDiversosClick(); });
    AoClicar(Incluir1, this, [this] { Incluir1Click(); });
    AoClicar(Excluir1, this, [this] { Excluir1Click(); });
    return caixa;
}

// Gives 0 when the code is empty, as for a type not yet numbered, so callers test for a value
// above zero.
int TFCadOcorrenciaTipo::tipoAtual() const
{
    return CampoAtual(*Qry, QStringLiteral("ID_TP_OCORR")).toInt();
}

// Needed after a document is added or removed: the type shown stays the same, so the master link
// alone gives no cause to read the details again.
void TFCadOcorrenciaTipo::abreDependentes()
{
    QryDocto->refresh();
    QryLog->refresh();
}

void TFCadOcorrenciaTipo::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // Besides edit mode, these controls need a stored type: while a new one is being typed its
    // code is still 0 and a document would have nothing to belong to. The list type is spelled out
    // because the controls are of different classes.
    for (QWidget* controle : std::initializer_list<QWidget*>{Edt_IdDocto, SB_PesqDoctoDiversos, Incluir1, Excluir1})
        controle->setEnabled(habilitado && tipoAtual() > 0);
}

void TFCadOcorrenciaTipo::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa Cadastro Tipo de Ocorrência");
    pesquisa.config.tabela = QStringLiteral("VIEW_PESQUISA_OCORRENCIA_TIPO");
    pesquisa.config.colunas =
        QStringLiteral("ID_TP_OCORR AS [Código], DS_TP_OCORR AS [DESCRIÇÃO], APLICA_EM_ND AS [Aplicar em ND], "
                       "APLICA_EM_COLETA AS [Aplicar em Coleta], APLICA_EM_AWB AS [Aplicar em AWB]");
    pesquisa.config.campos = QStringLiteral("ID_TP_OCORR,DS_TP_OCORR");
    pesquisa.config.campoChave = QStringLiteral("ID_TP_OCORR");
    pesquisa.config.ordem = QStringLiteral("ID_TP_OCORR");
    // These must repeat the aliases in colunas letter for letter, which is why the description is
    // in capitals here.
    pesquisa.config.retornos = {QStringLiteral("Código"), QStringLiteral("DESCRIÇÃO")};
    pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Tipo de Ocorrência")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // A cancelled search leaves the type already on screen as it is.
    if (id.isEmpty())
        return;
    Editor().abrePorChaves({id});
    Botoes();
}

void TFCadOcorrenciaTipo::SB_PesqDoctoDiversosClick()
{
    {
        // The inner block ends the busy cursor as soon as the search call returns, before its
        // result is used.
        korv::ui::BusyCursor ampulheta;
        AbrePesquisa(QStringLiteral("TFPesqDiversosColeta"));
    }
    // RetornoPesquisa1 tells whether something was chosen, while the document's id is taken from
    // RetornoPesquisa3. With nothing chosen, an id already typed stays.
    if (!RetornoPesquisa1.trimmed().isEmpty())
        Edt_IdDocto->setText(RetornoPesquisa3.trimmed());
}

// The document named in "Id.Docto" is added or removed, whichever row of the grid is selected.
void TFCadOcorrenciaTipo::documento(const QString& acao)
{
    // Does nothing without a stored type or a document id, so the procedure is not run with either
    // missing.
    if (tipoAtual() <= 0 || Edt_IdDocto->text().trimmed().isEmpty())
        return;
    korv::db::StoredProc procedimento(Qry->connection(), QStringLiteral("STORED_IAE_OCORRENCIA_TIPO_DOCTO_OBRIGATORIO"));
    korv::db::Params& params = procedimento.parameters();
    // "I" adds and "E" removes. With type 4 shown and 15 typed, Incluir1 sends I, 4, 15.
    params.byName(QStringLiteral("@TIPO")).value = acao;
    params.byName(QStringLiteral("@ID_TP_OCORR")).value = tipoAtual();
    params.byName(QStringLiteral("@ID_DOCTO")).value = Edt_IdDocto->text().toInt();
    procedimento.execute();
    abreDependentes();
}

// The id stays in the edit after adding, unlike after Excluir1Click.
void TFCadOcorrenciaTipo::Incluir1Click() { documento(QStringLiteral("I")); }

void TFCadOcorrenciaTipo::Excluir1Click()
{
    // Only a Yes removes the document.
    if (MensagemSistema(this, QStringLiteral("Confirma exclusão?"), MB_YESNO | MB_ICONWARNING | MB_TOPMOST) == IDYES)
        documento(QStringLiteral("E"));
    // Cleared last, because documento reads the id from this edit. It is cleared after a No as
    // well.
    Edt_IdDocto->clear();
}
