/*
 * Builds the registration screen of occurrence codes: Qry holds the single code being shown, and a
 * tab set carries its fields, its type and required-data configurations, and its restrictions. The
 * field tab works through controls bound to ds, while the configuration buttons act at once
 * through stored procedures and then refresh the lists and their logs. Five detail datasets hang
 * on Qry and share its :codigo. The field-enabling rules are reapplied on top of the base form's,
 * and the restrictions tab is driven by the state and scroll signals of Qry. The constructor order
 * matters: datasets first, then the tabs that show them, then FormCreate and the pick lists.
 */
#include "tracking/UCadCodOcorrencia.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "tracking/URestricoesCodOcorrencia.h"

namespace {

// Makes a radio group whose two lists run in parallel: the legend at a position is what the user
// reads, the value at the same position is what the field holds. For "Providência" the lists are
// SIM, NÃO and S, N, so choosing the second button stands for N. Both lists must keep the same
// length and order, or a button would store the letter of another one. The group belongs to pai
// through Qt's parent ownership.
korv::ui::DBRadioGroup* grupoOpcoes(QWidget* pai, korv::ui::DataSource* ds, const QString& nome, const QString& titulo,
                                    const QString& campo, const QStringList& legendas, const QStringList& valores)
{
    auto* grupo = new korv::ui::DBRadioGroup(titulo, pai);
    grupo->setObjectName(nome);
    grupo->setItems(legendas, valores);
    grupo->bind(ds, campo);
    return grupo;
}

QPushButton* criaBotao(QWidget* pai, const QString& nome, const QString& legenda)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(nome);
    return b;
}

}  // namespace

// Qry loads one code by :codigo, and its left join to codprovidencia keeps a code without a
// providence text on the screen, with PROVIDENCIA null. The tab builders pass the detail datasets
// to their grids, so these must exist before montaCadastro and montaConfiguracoes run.
// HabilitaCampos uses the four include and exclude buttons without testing them for null, so
// montaConfiguracoes must also come before anything that can call it, FormCreate included.
TFCadCodOcorrencia::TFCadCodOcorrencia(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadCodOcorrencia"));
    setWindowTitle(QStringLiteral("Cadastro de Códigos de Ocorrência"));
    // The theme is typed to 50 characters, what the code keeps.
    Qry->setSql(QStringLiteral(
        "select c.codigo, c.texto::varchar(50) as texto, c.tp_providencia, p.texto as providencia, c.tp_pareto, c.dp_dhl, c.texto_wap, "
        "c.inativo, c.id_korvgrupo, c.texto_site, c.cm_obrigatorio, c.dh_inclusao, c.usua_inclusao, c.dh_alteracao, "
        "c.usua_alteracao, c.tp_dificuldade_entrega, c.tp_reentrega, c.tp_devolucao, c.tp_redespacho, c.email, "
        "c.cm_aplicacao, c.tp_envia_email_cliente, c.tp_exige_envio_email_cliente, c.tp_nao_permite_validacao, "
        "c.tp_origem_destino, c.tp_aceita_solucao_cancelar, c.tp_permite_solucao_automatica, c.tolera_atraso "
        "from dbo.codocorrencia c left join dbo.codprovidencia p on p.codigo = c.codigo where c.codigo = :codigo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CODOCORRENCIA"));
    // The label joins the group's name and its id, padded on the left with a blank to two
    // characters: a group "SAC" with id 7 reads "SAC -  7". It has no :codigo and is not a detail
    // of Qry, as the choices are the same for every code.
    QryDepartamentos = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select idgrupo, grupo || ' - ' || lpad(idgrupo::text, 2) as descricao from dbo.korvgrupo order by grupo"),
        this);
    QryLog = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select dt_hora, usuario, case tp_acao when 'I' then 'Inserção' when 'A' then 'Alteração' "
                       "else 'Exclusão' end as acao, texto, tp_providencia, tp_pareto, inativo, tp_dificuldade_entrega, "
                       "tp_reentrega, tp_devolucao, tp_redespacho, tp_nao_permite_aplicar_em_awb_aereo, "
                       "tp_coleta_improdutiva, tp_envia_email_cliente "
                       "from dbo.codocorrencia_log where codigo = :codigo order by id_seq desc"),
        this);
    QryLog->setObjectName(QStringLiteral("QryLog"));
    // What was given to or taken from the code, as the database logged it.
    const auto logConfiguracao = [this](const char* tabela, const char* coluna, const char* descricao, const char* catalogo) {
        // One query text serves both configuration logs, because their tables differ just in four
        // names. For the types it becomes "l.id_tp_ocorr, d.ds_tp_ocorr from
        // dbo.codocorrencia_tipo_log l left join dbo.ocorrencia_tipo d on d.id_tp_ocorr =
        // l.id_tp_ocorr". The id column must therefore have the same name in the log and in the
        // catalogue. The left join keeps a log line whose catalogue entry is gone, with an empty
        // description. The names go straight into the SQL, so pass literals here, never typed
        // text.
        return new korv::db::Dataset(
            Qry->connection(),
            QStringLiteral("select l.dh_acao, l.usuario, case l.tp_acao when 'I' then 'Inserção' when 'A' then 'Alteração' "
                           "else 'Exclusão' end as acao, l.%2, d.%3 from dbo.%1 l left join dbo.%4 d on d.%2 = l.%2 "
                           "where l.cod_ocorrencia = :codigo order by l.id_seq desc")
                .arg(QLatin1String(tabela), QLatin1String(coluna), QLatin1String(descricao), QLatin1String(catalogo)),
            this);
    };
    QryLogTipos = logConfiguracao("codocorrencia_tipo_log", "id_tp_ocorr", "ds_tp_ocorr", "ocorrencia_tipo");
    QryLogTipos->setObjectName(QStringLiteral("QryLogTipos"));
    QryLogDados = logConfiguracao("codocorrencia_dados_requeridos_log", "id_dados_requeridos", "ds_dados_requeridos",
                                  "ocorrencia_dados_requeridos");
    QryLogDados->setObjectName(QStringLiteral("QryLogDados"));
    // ID_TP_OCORR is not a column of the grid, but Excluir1Click reads it from the current row, so
    // it has to stay in the select.
    QryTipos = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select c.id_tp_ocorr, t.ds_tp_ocorr from dbo.codocorrencia_tipo c "
                       "join dbo.ocorrencia_tipo t on t.id_tp_ocorr = c.id_tp_ocorr where c.cod_ocorrencia = :codigo "
                       "order by t.ds_tp_ocorr"),
        this);
    QryTipos->setObjectName(QStringLiteral("QryTipos"));
    // The two "aplica" flags are turned into S and N for the grid; a null flag is not true, so it
    // also shows N. Excluir2Click takes ID_DADOS_REQUERIDOS from the current row, while SEQUENCIA
    // serves the order and the display.
    QryDados = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select c.sequencia, c.id_dados_requeridos, d.ds_dados_requeridos, "
                       "case when d.tp_aplica_emissao_ro then 'S' else 'N' end as tp_aplica_emissao_ro, "
                       "case when d.tp_aplica_solucao_ro then 'S' else 'N' end as tp_aplica_solucao_ro from dbo.codocorrencia_dados_requeridos c "
                       "join dbo.ocorrencia_dados_requeridos d on d.id_dados_requeridos = c.id_dados_requeridos "
                       "where c.cod_ocorrencia = :codigo order by c.sequencia"),
        this);
    QryDados->setObjectName(QStringLiteral("QryDados"));
    // All five queries have a :codigo parameter, named after the CODIGO column of Qry, their
    // master. A new detail dataset has to use the same parameter name and be added to this list.
    for (korv::db::Dataset* detalhe : {QryLog, QryTipos, QryDados, QryLogTipos, QryLogDados})
        detalhe->setMaster(Qry);

    auto* abas = new QTabWidget(Painel);
    abas->setObjectName(QStringLiteral("PageControl"));
    abas->addTab(montaCadastro(), QStringLiteral("Ocorrência"));
    abas->addTab(montaConfiguracoes(), QStringLiteral("Configurações"));
    Restricoes = new TRestricoesCodOcorrencia(Qry->connection(), abas);
    abas->addTab(Restricoes, QStringLiteral("Restrições"));
    // The restrictions follow the code shown; their tab only while a code is loaded.
    auto acompanha = [this, abas] {
        // An inactive or empty Qry gives an empty code without reading a field, and so does a
        // record that has no code yet. The empty code is still passed to Carrega, so the tab is
        // told to leave the former code before it is hidden.
        const QString codigo = Qry->isActive() && !Qry->isEmpty() ? codigoAtual() : QString();
        Restricoes->Carrega(codigo);
        Restricoes->Habilita(EmEdicao(*Qry));
        // The position is looked up by widget, so tabs can be added or moved without touching this
        // line.
        abas->setTabVisible(abas->indexOf(Restricoes), !codigo.isEmpty());
    };
    // Both signals are needed: Habilita depends on the state, which can change on the same record,
    // and Carrega depends on the record. They are connected before FormCreate so that changes made
    // to Qry in there are followed too.
    connect(Qry, &korv::db::Dataset::stateChanged, this, acompanha);
    connect(Qry, &korv::db::Dataset::scrolled, this, acompanha);
    // The form itself declares one ready-made control, the whole tab set, over its four columns.
    // The real fields are declared by montaCadastro with the tab as their parent.
    DeclaraCampos({{{.campo = "ABAS", .colunas = 4, .pronto = abas}}});
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Código Ocorrência",
            .paramRetorno1 = "@RETORNACODIGO",
            .pesquisa = "TFPesqSimplesCodOcorrencia",
            .retornos = {"CODIGO", "TEXTO", ""}});
    FormCreate();
    // Last, because it refreshes QryDepartamentos, opened by montaCadastro, and fills combo boxes
    // made by montaConfiguracoes as well as the lists of Restricoes.
    preencheListas();
}

// Builds the "Ocorrência" tab. The controls that need more than a plain field (radio groups,
// department list, log grid) are made first and handed to DeclaraCampos through .pronto; the
// others are described there and created from the description.
QWidget* TFCadCodOcorrencia::montaCadastro()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabCadastro"));
    auto* providencia = grupoOpcoes(aba, ds, QStringLiteral("RG_Providencia"), QStringLiteral("Providência"),
                                    QStringLiteral("TP_PROVIDENCIA"), {QStringLiteral("SIM"), QStringLiteral("NÃO")},
                                    {QStringLiteral("S"), QStringLiteral("N")});
    // The stored letter is not always the initial of the legend: "FISCALIZAÇÃO" stores S, because
    // F already stands for "FORÇA MAIOR". The letters must stay distinct, or two legends would
    // read back as the same choice.
    auto* pareto = grupoOpcoes(aba, ds, QStringLiteral("RG_Responsabilidade"), QStringLiteral("Responsabilidade"),
                               QStringLiteral("TP_PARETO"),
                               {QStringLiteral("REMETENTE"), QStringLiteral("TRANSPORTADORA"), QStringLiteral("DESTINATÁRIO"),
                                QStringLiteral("FORÇA MAIOR"), QStringLiteral("CIA AÉREA"), QStringLiteral("KORVELTA/AGENTE"),
                                QStringLiteral("FISCALIZAÇÃO")},
                               {QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("F"),
                                QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("S")});
    // "NÃO" takes the providence text away; "SIM" asks for one.
    connect(providencia, &korv::ui::DBRadioGroup::itemClicked, this, [this] {
        // A click outside of editing must not write to the record, so it ends here.
        if (!EmEdicao(*Qry))
            return;
        // The answer is read from the field of Qry and not from the button, so it counts on the
        // group having stored the choice before itemClicked arrives. With N, or with no answer,
        // the text is cleared in the record being edited and habilitaProvidencia then disables its
        // control; with S the text stays and the control opens.
        if (CampoAtual(*Qry, QStringLiteral("TP_PROVIDENCIA")) != QLatin1String("S"))
            Qry->fieldByName(QStringLiteral("PROVIDENCIA")).clear();
        habilitaProvidencia();
    });
    auto* aplicavel = grupoOpcoes(aba, ds, QStringLiteral("RG_AplicavelEm"), QStringLiteral("Aplicável em"),
                                  QStringLiteral("TP_ORIGEM_DESTINO"),
                                  {QStringLiteral("Origem"), QStringLiteral("Destino"), QStringLiteral("Na Origem e no Destino")},
                                  {QStringLiteral("O"), QStringLiteral("D"), QStringLiteral("A")});
    auto* departamento = new korv::ui::DBLookupCombo(aba);
    departamento->setObjectName(QStringLiteral("ComboSetor"));
    // Opened here and left open, since the combo box draws its entries from it: the user sees
    // DESCRICAO and the record keeps IDGRUPO. preencheListas later refreshes this same dataset.
    QryDepartamentos->open();
    departamento->setLookup(QryDepartamentos, QStringLiteral("IDGRUPO"), QStringLiteral("DESCRICAO"));
    departamento->bind(ds, QStringLiteral("ID_KORVGRUPO"));
    auto* log = CriaGradeLista(aba, QStringLiteral("GridLog"), QryLog,
                               {{"DT_HORA", "Data/Hora"},
                                {"USUARIO", "Responsável"},
                                {"ACAO", "Ação"},
                                {"TEXTO", "Descrição da Ocorrência"},
                                {"TP_PROVIDENCIA", "Tp.Prov."},
                                {"TP_PARETO", "Tp.Pareto"},
                                {"INATIVO", "Inativo"},
                                {"TP_DIFICULDADE_ENTREGA", "Dif.Entr."},
                                {"TP_REENTREGA", "Tp.Reentr."},
                                {"TP_DEVOLUCAO", "Tp.Devol."},
                                {"TP_REDESPACHO", "Tp.Redesp."},
                                {"TP_NAO_PERMITE_APLICAR_EM_AWB_AEREO", "Aplica AWB Aéreo"},
                                {"TP_COLETA_IMPRODUTIVA", "Tp.Col.Impr."},
                                {"TP_ENVIA_EMAIL_CLIENTE", "Env.Email"}});
    // Shorthand for the check boxes that use the default checked and unchecked values. INATIVO is
    // written out in full below because it stores 1 and 0 instead.
    const auto marca = [](const char* campo, const char* rotulo, const char* nome) {
        return CampoTela{.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Marca, .nome = nome};
    };
    // Each inner list is a row of the tab. With an omitted .colunas counted as one, the rows add
    // up to four: CODIGO 1 and TEXTO 3, or SOLUCAO 2, INATIVO 1 and TOLERA_ATRASO 1. TAXAR, ENVIO,
    // SOLUCAO and ALTERACOES are not columns of Qry; they name a group of check boxes or the log
    // grid. The other names must match the select of Qry, and HabilitaCampos and
    // habilitaProvidencia look controls up by them, so a renamed field has to be changed there as
    // well.
    DeclaraCampos(
        {
            {{.campo = "CODIGO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 4},
             {.campo = "TEXTO", .rotulo = "Tema da Ocorrência", .obrigatorio = true, .nome = "DbEdt_Texto", .colunas = 3}},
            {{.campo = "TP_PROVIDENCIA", .pronto = providencia},
             {.campo = "PROVIDENCIA", .rotulo = "Texto Providência", .tipo = TipoCampo::Misto, .nome = "DbEdt_Providencia",
              .colunas = 3}},
            {{.campo = "TP_PARETO", .colunas = 2, .pronto = pareto}, {.campo = "TP_ORIGEM_DESTINO", .colunas = 2, .pronto = aplicavel}},
            {{.campo = "TEXTO_WAP", .rotulo = "Descrição da Ocorrência WAP", .nome = "DbEdt_TextoWap", .colunas = 2},
             {.campo = "TEXTO_SITE", .rotulo = "Descrição da Ocorrência WEB", .tipo = TipoCampo::Misto, .nome = "DbEdt_TextoSite",
              .colunas = 2}},
            {{.campo = "ID_KORVGRUPO", .rotulo = "Depto Responsável pela Solução", .colunas = 2, .pronto = departamento},
             {.campo = "EMAIL", .rotulo = "Envio de e-mail", .tipo = TipoCampo::Misto, .nome = "DbEdt_Email", .colunas = 2}},
            {{.campo = "CM_OBRIGATORIO", .rotulo = "Texto Pré-definido para Ocorrência", .tipo = TipoCampo::Memo,
              .nome = "DbMemo_Obrigatorio", .colunas = 4}},
            {{.campo = "TAXAR", .rotulo = "Taxar como", .colunas = 2,
              .grupo = {{marca("TP_DIFICULDADE_ENTREGA", "Dificuldade Entrega", "DbChk_DificuldadeEntrega"),
                         marca("TP_REENTREGA", "Reentrega", "DbChk_Reentrega")},
                        {marca("TP_DEVOLUCAO", "Devolução", "DbChk_Devolucao"),
                         marca("TP_REDESPACHO", "Redespacho", "DbChk_Redespacho")}}},
             {.campo = "ENVIO", .rotulo = "Envio de e-mail de RO", .colunas = 2,
              .grupo = {{marca("TP_ENVIA_EMAIL_CLIENTE", "Notificação Automática", "DbChk_Notificacao"),
                         marca("TP_EXIGE_ENVIO_EMAIL_CLIENTE", "Notifica pelo SAC", "DbChk_NotificaSAC")},
                        {marca("TP_NAO_PERMITE_VALIDACAO", "Não Valida RO", "DbChk_NaoValida")}}}},
            {{.campo = "SOLUCAO", .rotulo = "Tipo de Solução", .colunas = 2,
              .grupo = {{marca("TP_ACEITA_SOLUCAO_CANCELAR", "Permitir Solução \"Cancelar\"", "DbChk_SolucaoCancelar"),
                         marca("TP_PERMITE_SOLUCAO_AUTOMATICA", "Permitir Solução \"Automática\"", "DbChk_SolucaoAutomatica")}}},
             {.campo = "INATIVO", .rotulo = "Desabilitar", .tipo = TipoCampo::Marca, .nome = "DbChk_Desabilitar",
              .marcado = "1", .desmarcado = "0"},
             // Whether a delivery late under this code is excused (the late list of a liquidation).
             marca("TOLERA_ATRASO", "Justifica Atraso na Entrega", "DbChk_ToleraAtraso")},
            {{.campo = "USUA_INCLUSAO", .rotulo = "Reponsável", .tipo = TipoCampo::Leitura},
             {.campo = "DH_INCLUSAO", .rotulo = "Dt.Inclusão", .tipo = TipoCampo::Leitura},
             {.campo = "USUA_ALTERACAO", .rotulo = "Responsável", .tipo = TipoCampo::Leitura},
             {.campo = "DH_ALTERACAO", .rotulo = "Dt.Alteração", .tipo = TipoCampo::Leitura}},
            {{.campo = "ALTERACOES", .rotulo = "Alterações", .colunas = 4, .pronto = log}},
        },
        aba);
    return aba;
}

// One sub-tab of "Configurações": the pick list with its catalogue, add and remove buttons, the
// code's rows, and what the log holds of them under "Alterações".
QWidget* TFCadCodOcorrencia::montaConfiguracao(const QString& nome, const QString& titulo, QComboBox* lista,
                                               QWidget* catalogo, QPushButton* incluir, QPushButton* excluir,
                                               QWidget* grade, korv::db::Dataset* log, const QString& descricao)
{
    auto* aba = new QWidget;
    aba->setObjectName(nome);
    auto* layout = new QGridLayout(aba);
    layout->addWidget(CriaRotulo(aba, QStringLiteral("Lbl_") + nome, titulo), 0, 0);
    // The widgets arrive with the outer tab set as their parent; adding them to this layout makes
    // them children of aba, so they show on this sub-tab and are destroyed with it.
    layout->addWidget(lista, 1, 0);
    layout->addWidget(catalogo, 1, 1);
    layout->addWidget(incluir, 1, 2);
    layout->addWidget(excluir, 1, 3);
    auto* abas = new QTabWidget(aba);
    grade->setParent(abas);
    abas->addTab(grade, titulo);
    // The first three columns suit both logs because logConfiguracao gives them the same names.
    // The last one differs, so its field comes in descricao, such as DS_TP_OCORR, under the title
    // of the sub-tab.
    abas->addTab(CriaGradeLista(abas, QStringLiteral("GridLog") + nome, log,
                                {{.fieldName = QStringLiteral("DH_ACAO"), .title = QStringLiteral("Data/Hora")},
                                 {.fieldName = QStringLiteral("USUARIO"), .title = QStringLiteral("Responsável")},
                                 {.fieldName = QStringLiteral("ACAO"), .title = QStringLiteral("Ação")},
                                 {.fieldName = descricao, .title = titulo}}),
                 QStringLiteral("Alterações"));
    // Row 2, one row high and four columns wide, which is the width of the line above: list,
    // catalogue button, include, exclude.
    layout->addWidget(abas, 2, 0, 1, 4);
    return aba;
}

// Builds both sub-tabs of "Configurações" and sets the combo box and button members that the click
// handlers, preencheListas and HabilitaCampos use later. The combo boxes stay empty here; the
// constructor fills them at its end.
QWidget* TFCadCodOcorrencia::montaConfiguracoes()
{
    auto* abas = new QTabWidget;
    abas->setObjectName(QStringLiteral("TabConfiguracoes"));
    cbTipoOcorrencia = new QComboBox(abas);
    cbTipoOcorrencia->setObjectName(QStringLiteral("cbTipoOcorrencia"));
    cbDadosRequeridos = new QComboBox(abas);
    cbDadosRequeridos->setObjectName(QStringLiteral("cbDadosRequeridos"));
    // The suffix 1 belongs to the occurrence types and 2 to the required data, in the buttons as
    // in their handlers.
    Incluir1 = criaBotao(abas, QStringLiteral("Incluir1"), QStringLiteral("Incluir"));
    Excluir1 = criaBotao(abas, QStringLiteral("Excluir1"), QStringLiteral("Excluir"));
    Incluir2 = criaBotao(abas, QStringLiteral("Incluir2"), QStringLiteral("Incluir"));
    Excluir2 = criaBotao(abas, QStringLiteral("Excluir2"), QStringLiteral("Excluir"));
    auto* cadTipo = CriaBotaoPesquisa(abas, QStringLiteral("SB_CadTpMotivo"), QStringLiteral("Cadastro de Tipos de Ocorrência"));
    auto* cadDados = CriaBotaoPesquisa(abas, QStringLiteral("SB_CadDadosRequeridos"), QStringLiteral("Dados Requeridos"));
    abas->addTab(montaConfiguracao(QStringLiteral("Tipos"), QStringLiteral("Tipo de Ocorrência"), cbTipoOcorrencia, cadTipo,
                                   Incluir1, Excluir1,
                                   CriaGradeLista(abas, QStringLiteral("GridTipos"), QryTipos,
                                                  {{"DS_TP_OCORR", "Tipo de Ocorrência"}}),
                                   QryLogTipos, QStringLiteral("DS_TP_OCORR")),
                 QStringLiteral("Tipo de Ocorrência"));
    abas->addTab(montaConfiguracao(QStringLiteral("Dados"), QStringLiteral("Dados Requeridos"), cbDadosRequeridos, cadDados,
                                   Incluir2, Excluir2,
                                   CriaGradeLista(abas, QStringLiteral("GridDados"), QryDados,
                                                  {{"SEQUENCIA", "Seq."},
                                                   {"DS_DADOS_REQUERIDOS", "Descrição"},
                                                   {"TP_APLICA_EMISSAO_RO", "Emissão"},
                                                   {"TP_APLICA_SOLUCAO_RO", "Solução"}}),
                                   QryLogDados, QStringLiteral("DS_DADOS_REQUERIDOS")),
                 QStringLiteral("Dados Requeridos"));
    AoClicar(cadTipo, this, [this] { SB_CadTpMotivoClick(); });
    AoClicar(cadDados, this, [this] { SB_CadDadosRequeridosClick(); });
    AoClicar(Incluir1, this, [this] { Incluir1Click(); });
    AoClicar(Excluir1, this, [this] { Excluir1Click(); });
    AoClicar(Incluir2, this, [this] { Incluir2Click(); });
    AoClicar(Excluir2, this, [this] { Excluir2Click(); });
    return abas;
}

// The pick lists: types cut to 50 characters, required data as "description - id".
void TFCadCodOcorrencia::preencheListas()
{
    // Clearing loses the user's choice: once refilled, the box stands on its first entry again,
    // also after a return from the catalogue form. With an empty catalogue it has no current
    // entry.
    cbTipoOcorrencia->clear();
    korv::db::Dataset tipos(Qry->connection(), QStringLiteral("select id_tp_ocorr, left(ds_tp_ocorr, 50) as ds from "
                                                              "dbo.ocorrencia_tipo order by ds_tp_ocorr"));
    tipos.open();
    // The text goes to the user and the id travels as the item's data, which is what Incluir1Click
    // passes on. The entries are copied into the box, so the dataset can end with this method.
    for (tipos.first(); !tipos.eof(); tipos.next())
        cbTipoOcorrencia->addItem(tipos.fieldByName(QStringLiteral("DS")).asString(),
                                  tipos.fieldByName(QStringLiteral("ID_TP_OCORR")).asInteger());
    cbDadosRequeridos->clear();
    korv::db::Dataset dados(Qry->connection(),
                            QStringLiteral("select id_dados_requeridos, ds_dados_requeridos || ' - ' || id_dados_requeridos "
                                           "as ds from dbo.ocorrencia_dados_requeridos order by ds_dados_requeridos"));
    dados.open();
    for (dados.first(); !dados.eof(); dados.next())
        cbDadosRequeridos->addItem(dados.fieldByName(QStringLiteral("DS")).asString(),
                                   dados.fieldByName(QStringLiteral("ID_DADOS_REQUERIDOS")).asInteger());
    QryDepartamentos->refresh();
    if (Restricoes)
        Restricoes->PreencheListas();
}

// The trim makes a code of blanks count as no code, which is the test made by acompanha,
// HabilitaCampos, tipo and dado.
QString TFCadCodOcorrencia::codigoAtual() const { return CampoAtual(*Qry, QStringLiteral("CODIGO")).trimmed(); }

void TFCadCodOcorrencia::HabilitaCampos(bool habilitado)
{
    // The base goes first because the lines below narrow what it has set; called last, it could
    // open these controls again.
    TFCadModel::HabilitaCampos(habilitado);
    // The charging flags and "Desabilitar" change only on a saved code.
    const bool alterando = Qry->state() == korv::db::DatasetState::Edit;
    for (const char* campo : {"TP_DIFICULDADE_ENTREGA", "TP_REENTREGA", "TP_DEVOLUCAO", "TP_REDESPACHO", "INATIVO"})
        if (QWidget* controle = Controle(QLatin1String(campo)))
            controle->setEnabled(alterando);
    // These buttons look at the code and not at the editing state: their procedures write to the
    // database at once, apart from the post of Qry, and need just a code to attach the row to.
    const bool temCodigo = !codigoAtual().isEmpty();
    for (QWidget* controle : std::initializer_list<QWidget*>{Incluir1, Excluir1, Incluir2, Excluir2})
        controle->setEnabled(temCodigo);
    habilitaProvidencia();
}

// The providence text is typed only while the code is edited and needs a providence.
void TFCadCodOcorrencia::habilitaProvidencia()
{
    // Both conditions count: while editing a code with N the control stays disabled, and so does a
    // code with S that is merely being viewed. It runs after each choice in the radio group and at
    // the end of HabilitaCampos, whose base call may have enabled the control.
    if (QWidget* controle = Controle(QStringLiteral("PROVIDENCIA")))
        controle->setEnabled(EmEdicao(*Qry) && CampoAtual(*Qry, QStringLiteral("TP_PROVIDENCIA")) == QLatin1String("S"));
}

// Shows the refusal and returns, without touching Qry or running a procedure, so the code stays as
// it is.
void TFCadCodOcorrencia::ExcluirClick()
{
    MensagemTitulo(this, QStringLiteral("Não é possível excluir esta ocorrência."), QStringLiteral("Erro ao excluir"),
                   MB_OK | MB_ICONERROR);
}

void TFCadCodOcorrencia::SB_CadTpMotivoClick()
{
    // The refill on the next line shows new or renamed types as long as this call returns after
    // the form has been closed; if it came back at once, the lists would be read too early.
    AbreFormularioPorNome(QStringLiteral("TFCadOcorrenciaTipo"), true);
    preencheListas();
}

void TFCadCodOcorrencia::SB_CadDadosRequeridosClick()
{
    AbreFormularioPorNome(QStringLiteral("TFCadOcorrenciaDadosRequeridos"), true);
    preencheListas();
}

// Adds ("I") or removes ("E") one type of the current code through the procedure, then reads the
// rows and their log again so that both grids show the result. If execute throws, the refreshes
// are skipped and the grids keep what they had.
void TFCadCodOcorrencia::tipo(const QString& acao, const korv::db::Variant& id)
{
    // Without a saved code or a chosen id there is nothing to link, and the call ends silently.
    // Incluir1Click relies on this, since it passes the combo box's data on unchecked.
    if (codigoAtual().isEmpty() || korv::db::isNullValue(id))
        return;
    korv::db::StoredProc procedimento(Qry->connection(), QStringLiteral("STORED_IAE_CODOCORRENCIA_TIPO"));
    korv::db::Params& params = procedimento.parameters();
    params.byName(QStringLiteral("@TIPO")).value = acao;
    params.byName(QStringLiteral("@CODIGO")).value = codigoAtual();
    params.byName(QStringLiteral("@ID_TP_OCORR")).value = id;
    procedimento.execute();
    QryTipos->refresh();
    QryLogTipos->refresh();
}

// The counterpart of tipo for required data. The procedure names the code @COD_OCORRENCIA, where
// the one for types calls it @CODIGO, so the two parameter blocks cannot be exchanged.
void TFCadCodOcorrencia::dado(const QString& acao, const korv::db::Variant& id)
{
    if (codigoAtual().isEmpty() || korv::db::isNullValue(id))
        return;
    korv::db::StoredProc procedimento(Qry->connection(), QStringLiteral("STORED_IAE_CODOCORRENCIA_DADOS_REQUERIDOS"));
    korv::db::Params& params = procedimento.parameters();
    params.byName(QStringLiteral("@TIPO")).value = acao;
    params.byName(QStringLiteral("@COD_OCORRENCIA")).value = codigoAtual();
    params.byName(QStringLiteral("@ID_DADOS_REQUERIDOS")).value = id;
    procedimento.execute();
    // The procedure answers in @RETMSG, which can be read just after execute. A text that is not
    // blank is shown to the user, and the method goes on: both lists are refreshed whether or not
    // there was a message.
    const QString recusa = params.byName(QStringLiteral("@RETMSG")).asString().trimmed();
    if (!recusa.isEmpty())
        MensagemSistema(this, recusa, MB_ICONINFORMATION);
    QryDados->refresh();
    QryLogDados->refresh();
}

void TFCadCodOcorrencia::Incluir1Click() { tipo(QStringLiteral("I"), cbTipoOcorrencia->currentData()); }

void TFCadCodOcorrencia::Excluir1Click()
{
    // The order of the tests matters: the confirmation comes last, so the user is not asked when
    // there is no row to remove, and the field below is read from an existing row.
    if (!QryTipos->isActive() || QryTipos->isEmpty() || !ConfirmaExclusao(this))
        return;
    tipo(QStringLiteral("E"), QryTipos->fieldByName(QStringLiteral("ID_TP_OCORR")).value());
}

void TFCadCodOcorrencia::Incluir2Click()
{
    // The index is -1 when the list is empty or nothing is chosen. The test here gives the user a
    // message, where dado would return without one.
    if (cbDadosRequeridos->currentIndex() < 0) {
        MensagemSistema(this, QStringLiteral("Selecione um item da lista!"), MB_ICONERROR);
        return;
    }
    dado(QStringLiteral("I"), cbDadosRequeridos->currentData());
}

void TFCadCodOcorrencia::Excluir2Click()
{
    // Covers both a list that is not open and a code without required data; beyond this point
    // there is a current row, and its id says what is removed.
    if (!QryDados->isActive() || QryDados->isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe um item da lista!"), MB_ICONERROR);
        return;
    }
    dado(QStringLiteral("E"), QryDados->fieldByName(QStringLiteral("ID_DADOS_REQUERIDOS")).value());
}
