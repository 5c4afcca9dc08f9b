/*
 * Edits the commission exceptions of one agent: the exception record in Qry, its dated rows in
 * QryVigencias and the change log of the current row in QryLog. CarregaAgente supplies the agent
 * that new records and the search use, so it has to run before either. One editor panel serves
 * both new and existing rows; ModoLinha holds "I" or "A" and decides which of the two gravaLinha
 * sends to the procedure. On saving, the typed row is converted first, then the exception and the
 * row are written in one transaction, and abreLinhas reads the rows again. The editor's enabled
 * state is kept apart from that of the other fields, because it also decides what scrolling the
 * grid does.
 */
#include "parties/UCadAgenteComExcecaoVigencia.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"

using korv::db::Currency;
using korv::db::DatasetState;

namespace {

const QStringList kOperacoes = {QStringLiteral("Coleta (CNPJ Remetente)"), QStringLiteral("Entrega (CNPJ Destinatário)"),
                                QStringLiteral("Ambos"), QStringLiteral("Todos Clientes")};
// Letters stored for the operations, in the order of kOperacoes; linhaConvertida picks one by the
// combo index.
const QStringList kLetrasOperacao = {QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("A"), QStringLiteral("T")};

// A typed text the row cannot take: the row, and the exception with it, is not saved.
[[noreturn]] void recusaTexto(QWidget* tela, const QString& rotulo, const QString& texto)
{
    MensagemSistema(tela, QStringLiteral("'%1' não é um valor válido para %2.").arg(texto, rotulo), MB_ICONERROR);
    // The exception unwinds out of linhaConvertida, which GravarClick calls before it opens its
    // transaction, so at this point nothing has been written and the typed texts stay on screen.
    throw korv::db::Abort();
}

// Turns a typed amount into a parameter value. Blank text gives a null QVariant, which is distinct
// from a typed "0"; text that Currency cannot parse ends in recusaTexto, with the label naming the
// field to the user.
QVariant decimal(QWidget* tela, const QLineEdit* edit, const QString& rotulo)
{
    const QString texto = edit->text().trimmed();
    if (texto.isEmpty())
        return {};
    const std::optional<Currency> valor = Currency::fromText(texto);
    if (!valor)
        recusaTexto(tela, rotulo, texto);
    return QVariant::fromValue(*valor);
}

// Same contract as decimal, for whole numbers: blank gives null, "100" gives 100, and "12,5" is
// refused because toInt accepts the text only as a whole.
QVariant inteiro(QWidget* tela, const QLineEdit* edit, const QString& rotulo)
{
    const QString texto = edit->text().trimmed();
    if (texto.isEmpty())
        return {};
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok)
        recusaTexto(tela, rotulo, texto);
    return valor;
}

// Reads a field of the row as text; CarregaLinha uses it where a null needs no separate treatment
// and its own numero lambda where it does.
QString texto(const korv::db::Dataset& d, const char* campo)
{
    return d.fieldByName(QString::fromLatin1(campo)).asString();
}

}  // namespace

TFCadAgenteComExcecaoVigencia::TFCadAgenteComExcecaoVigencia(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadAgenteComExcecaoVigencia"));
    setWindowTitle(QStringLiteral("Exceção de Comissão de Agentes"));
    // The record is fetched by its id alone; the agent does not take part in the select. Keeping
    // the user within one agent is left to PesquisarClick, which restricts the search.
    Qry->setSql(QStringLiteral("select id_excecao, ds_excecao, sig_agente, cod_cnpj_cpf, interior, usuario_inclusao, "
                               "dt_inclusao, usuario_alteracao, dt_alteracao from dbo.agentecom_excecao "
                               "where id_excecao = :id_excecao"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_AGENTECOM_EXCECAO"));
    QryVigencias = new korv::db::Dataset(this);
    QryVigencias->setObjectName(QStringLiteral("QryVigencias"));
    QryLog = new korv::db::Dataset(this);
    QryLog->setObjectName(QStringLiteral("QryLog"));

    auto* corpo = new QWidget(Painel);
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* agente = new QGroupBox(QStringLiteral("Agente"), corpo);
    auto* filaAgente = new QHBoxLayout(agente);
    // Builds a read-only box for the agent's heading. These boxes are not bound to Qry, so
    // CarregaAgente, IncluirClick and GravarClick fill them by hand from m_sigla, m_nome and
    // m_cgc.
    auto leitura = [agente, filaAgente](const char* nome, const char* rotulo) {
        auto* e = new QLineEdit(agente);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        filaAgente->addWidget(new QLabel(QString::fromUtf8(rotulo), agente));
        filaAgente->addWidget(e);
        return e;
    };
    Edt_Sigla = leitura("Edt_Sigla", "Sigla");
    Edt_Nome = leitura("Edt_Nome", "Nome");
    Edt_Cnpj = leitura("Edt_Cnpj", "CNPJ");
    layout->addWidget(agente);
    auto* campos = new QWidget(corpo);
    btnArquivos = new QPushButton(QStringLiteral("Arquivos"), campos);
    btnArquivos->setObjectName(QStringLiteral("btnArquivos"));
    // The button exists before DeclaraCampos because it is handed over there as a ready-made
    // control of the first row.
    AoClicar(btnArquivos, this, [this] { abreArquivos(); });
    DeclaraCampos({{{.campo = "ID_EXCECAO", .rotulo = "ID", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Id", .largura = 6},
                    {.campo = "DS_EXCECAO", .rotulo = "Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao",
                     .colunas = 3},
                    {.campo = "INTERIOR", .rotulo = "Interior", .tipo = TipoCampo::Marca},
                    {.campo = "ARQUIVOS", .pronto = btnArquivos}},
                   {{.campo = "USUARIO_INCLUSAO", .rotulo = "Usuário Inc.", .tipo = TipoCampo::Leitura},
                    {.campo = "DT_INCLUSAO", .rotulo = "Dt. Inclusão", .tipo = TipoCampo::Leitura},
                    {.campo = "USUARIO_ALTERACAO", .rotulo = "Usuário Alt.", .tipo = TipoCampo::Leitura},
                    {.campo = "DT_ALTERACAO", .rotulo = "Dt. Alteração", .tipo = TipoCampo::Leitura}}},
                  campos);
    layout->addWidget(campos);

    auto* vigencias = new QGroupBox(QStringLiteral("Vigências Cadastradas"), corpo);
    auto* colunaVigencias = new QVBoxLayout(vigencias);
    auto coluna = [](const char* campo, const char* titulo) {
        return korv::ui::GridColumn{QString::fromLatin1(campo), QString::fromUtf8(titulo)};
    };
    // Several columns, such as OPERACAO, FIXO, EMERG and ZERA_COLETA, are aliases made by the
    // select in abreLinhas rather than table columns. Renaming one there means renaming it here,
    // and in CarregaLinha where that reads it too.
    DBGridVigencias = CriaGradeLista(
        vigencias, QStringLiteral("DBGridVigencias"), QryVigencias,
        {coluna("DT_VIGENCIA_TEXTO", "Dt. Vigência"), coluna("OPERACAO", "Tp. Operação"), coluna("CIDADE", "Cidade"),
         coluna("COD_CNPJ_CPF", "CNPJ"), coluna("CLIENTE", "Cliente"), coluna("CNPJ_PAGADOR", "CNPJ Pagador"),
         coluna("CLIENTE_PAGADOR", "Cliente Pagador"), coluna("INATIVO", "Inativo"), coluna("SERVICO", "Serviço"),
         coluna("PESO_INICIAL", "Peso Inicial"), coluna("PESO_FINAL", "Peso Final"), coluna("VL_COMISSAO", "Vl. Comissão"),
         coluna("FIXO", "Vl. Fixo"), coluna("ADVALOREM", "Advalorem"), coluna("EXCEDENTE", "Excedente"),
         coluna("POR_DIA", "Cálculo por Dia"), coluna("EMERG", "Emergência"), coluna("KM_INICIAL", "Km Inicial"),
         coluna("KM_FINAL", "Km Final"), coluna("VL_KM_RODADO", "Vl. Km Rodado"),
         coluna("ZERA_COLETA", "Zerar Comissão Coleta"), coluna("ZERA_ENTREGA", "Zerar Comissão Entrega"),
         coluna("ZERA_AMBOS", "Zerar Comissão Ambos"), coluna("PAGA_EMERGENCIA", "Pagar Emergência"),
         coluna("PAGA_HOT", "Pagar Hot"), coluna("USUARIO_INCLUSAO", "Usuário Inclusão"),
         coluna("DT_INCLUSAO", "Dt. Inclusão"), coluna("USUARIO_ALTERACAO", "Usuário Alteração"),
         coluna("DT_ALTERACAO", "Dt. Alteração")});
    colunaVigencias->addWidget(DBGridVigencias);
    layout->addWidget(vigencias, 1);
    PainelLinha = montaEditor(corpo);
    layout->addWidget(PainelLinha);
    auto* log = new QGroupBox(QStringLiteral("Log de Alterações"), corpo);
    auto* colunaLog = new QVBoxLayout(log);
    colunaLog->addWidget(CriaGradeLista(log, QStringLiteral("DBGridLog"), QryLog,
                                        {coluna("USUARIO_ALTERACAO", "Usuário"), coluna("DT_ALTERACAO", "Dt. Alteração"),
                                         coluna("CAMPOS_ALTERADOS", "Campos Alterados")}));
    layout->addWidget(log);
    DeclaraCampos({{{.campo = "CORPO", .pronto = corpo}}});

    // What moving through the grid does depends on the editor. While it is enabled the new current
    // row is loaded and becomes the one to be altered, replacing whatever was typed; otherwise
    // just the log follows. CarregaLinha opens the log itself, so the log matches the row in both
    // cases.
    connect(QryVigencias, &korv::db::Dataset::scrolled, this, [this] {
        if (PainelLinha->isEnabled())
            ExecutaAcao(this, [this] { CarregaLinha(); });
        else
            ExecutaAcao(this, [this] { abreLog(); });
    });
    SetVar({.nivel2 = "Cadastro", .nivel3 = "Agente", .paramRetorno1 = "@RET_ID_EXCECAO"});
    // HabilitaCampos uses PainelLinha and btnArquivos, so both are built before the base set-up
    // runs; moving this call up would risk a null or unset pointer.
    FormCreate();
    // The agent screen's Sair closes both.
    for (QAction* acao : ToolBar->actions())
        if (ToolBar->widgetForAction(acao) == Sair)
            acao->setVisible(false);
    // The screen starts with the editor locked, and LimpaEditor gives ModoLinha and the boxes
    // their first values.
    habilitaEditor(false);
    LimpaEditor();
}

QWidget* TFCadAgenteComExcecaoVigencia::montaEditor(QWidget* pai)
{
    auto* caixa = new QGroupBox(QStringLiteral("Vigência"), pai);
    caixa->setObjectName(QStringLiteral("GB_EditorVigencia"));
    auto* grade = new QGridLayout(caixa);
    int coluna = 0;
    int linha = 0;
    // Places a label with its control beneath it, six pairs across, so each logical line takes two
    // grid rows. The eighth control, for example, has linha 1 and coluna 1: its label goes in row
    // 2 and the control in row 3.
    auto poe = [&](const char* rotulo, QWidget* controle) {
        grade->addWidget(new QLabel(QString::fromUtf8(rotulo), caixa), linha * 2, coluna);
        grade->addWidget(controle, linha * 2 + 1, coluna);
        if (++coluna == 6) {
            coluna = 0;
            ++linha;
        }
    };
    auto edit = [&](const char* nome, bool soLeitura = false) {
        auto* e = new QLineEdit(caixa);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(soLeitura);
        return e;
    };
    auto marca = [&](const char* nome, const char* legenda, QWidget* dono) {
        auto* c = new QCheckBox(QString::fromUtf8(legenda), dono);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    // Puts one or two edits and a "..." button in a single cell. The second edit may be null; when
    // given it takes the spare width, as the city and service names do beside their short codes.
    auto comBotao = [&](QLineEdit* a, QLineEdit* b, const char* nomeBotao, std::function<void()> acao) {
        auto* linhaW = new QWidget(caixa);
        auto* fila = new QHBoxLayout(linhaW);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->addWidget(a);
        if (b)
            fila->addWidget(b, 1);
        auto* botao = new QPushButton(QStringLiteral("..."), linhaW);
        botao->setObjectName(QString::fromLatin1(nomeBotao));
        botao->setMaximumWidth(28);
        fila->addWidget(botao);
        AoClicar(botao, this, std::move(acao));
        return linhaW;
    };
    Edt_DtVigencia = edit("Edt_DtVigencia");
    // With the mask, an untouched date reads as "//" and not as an empty string, which is why
    // GravarClick strips the slashes before deciding whether a row was typed.
    Edt_DtVigencia->setInputMask(QStringLiteral("99/99/9999;_"));
    poe("Dt. Vigência", Edt_DtVigencia);
    cbbTpOperacao = new QComboBox(caixa);
    cbbTpOperacao->setObjectName(QStringLiteral("cbbTpOperacao"));
    cbbTpOperacao->addItems(kOperacoes);
    poe("Tp. Operação", cbbTpOperacao);
    Edt_CnpjCpf = edit("Edt_CnpjCpf");
    poe("CNPJ / CPF", comBotao(Edt_CnpjCpf, nullptr, "SB_PesqCliente", [this] { pesquisaCliente(Edt_CnpjCpf); }));
    Edt_CnpjPagador = edit("Edt_CnpjPagador");
    poe("CNPJ / CPF Pagador",
        comBotao(Edt_CnpjPagador, nullptr, "SB_PesqPagador", [this] { pesquisaCliente(Edt_CnpjPagador); }));
    // City and service are read-only, code and name alike, so they change through their searches
    // or a loaded row. That is what lets linhaConvertida call toInt on the codes without a refusal
    // path.
    Edt_CodCidade = edit("Edt_CodCidade", true);
    Edt_CodCidade->setMaximumWidth(60);
    Edt_Cidade = edit("Edt_Cidade", true);
    poe("Cidade", comBotao(Edt_CodCidade, Edt_Cidade, "SB_PesqCidade", [this] { pesquisaCidade(); }));
    Edt_CodServico = edit("Edt_CodServico", true);
    Edt_CodServico->setMaximumWidth(60);
    Edt_Servico = edit("Edt_Servico", true);
    poe("Serviço", comBotao(Edt_CodServico, Edt_Servico, "SB_PesqServico", [this] { pesquisaServico(); }));
    Edt_PesoInicial = edit("Edt_PesoInicial");
    poe("Peso Inicial", Edt_PesoInicial);
    Edt_PesoFinal = edit("Edt_PesoFinal");
    poe("Peso Final", Edt_PesoFinal);
    Edt_VlComissao = edit("Edt_VlComissao");
    poe("Vl. Comis.", Edt_VlComissao);
    cbbVlFixo = new QComboBox(caixa);
    cbbVlFixo->setObjectName(QStringLiteral("cbbVlFixo"));
    cbbVlFixo->addItems({QStringLiteral("SIM"), QStringLiteral("NÃO")});
    poe("Vl. Fixo", cbbVlFixo);
    Edt_Advalorem = edit("Edt_Advalorem");
    poe("Adval.", Edt_Advalorem);
    Edt_Excedente = edit("Edt_Excedente");
    poe("Excedente", Edt_Excedente);
    ck_Inativo = marca("ck_Inativo", "Inativo", caixa);
    poe("", ck_Inativo);
    ck_PorDia = marca("ck_PorDia", "Por Dia?", caixa);
    poe("", ck_PorDia);
    ck_Emergencia = marca("ck_Emergencia", "Emergência", caixa);
    poe("", ck_Emergencia);
    // clicked fires for the user's action and not for setChecked, so code that ticks this box must
    // call AplicaEmergencia itself, as CarregaLinha does.
    connect(ck_Emergencia, &QCheckBox::clicked, this, [this] { AplicaEmergencia(); });
    Edt_UsuInclusao = edit("Edt_UsuInclusao", true);
    poe("Usuário Inc.", Edt_UsuInclusao);
    Edt_DtInclusao = edit("Edt_DtInclusao", true);
    poe("Dt. Inclusão", Edt_DtInclusao);

    GB_Emergencia = new QGroupBox(QStringLiteral("Emergência - KM Rodado"), caixa);
    GB_Emergencia->setObjectName(QStringLiteral("GB_Emergencia"));
    auto* km = new QHBoxLayout(GB_Emergencia);
    auto editKm = [&](const char* nome, const char* rotulo) {
        auto* e = new QLineEdit(GB_Emergencia);
        e->setObjectName(QString::fromLatin1(nome));
        km->addWidget(new QLabel(QString::fromUtf8(rotulo), GB_Emergencia));
        km->addWidget(e);
        return e;
    };
    Edt_KmInicial = editKm("Edt_KmInicial", "KM Inicial");
    Edt_KmFinal = editKm("Edt_KmFinal", "KM Final");
    Edt_VlKm = editKm("Edt_VlKm", "Vl. KM");
    ck_ZerarColeta = marca("ck_ZerarColeta", "Zerar Comissões de Coleta", GB_Emergencia);
    ck_ZerarEntrega = marca("ck_ZerarEntrega", "Zerar Comissões de Entrega", GB_Emergencia);
    ck_ZerarAmbos = marca("ck_ZerarAmbos", "Zerar Comissões de Ambos", GB_Emergencia);
    ck_PagarEmergencia = marca("ck_PagarEmergencia", "Pagar Emergência", GB_Emergencia);
    ck_PagarHot = marca("ck_PagarHot", "Pagar HOT", GB_Emergencia);
    for (QCheckBox* c : {ck_ZerarColeta, ck_ZerarEntrega, ck_ZerarAmbos, ck_PagarEmergencia, ck_PagarHot})
        km->addWidget(c);
    // Goes below the last line of pairs and spans the six columns. The 17 controls above leave
    // linha at 2, whose pairs occupy rows 4 and 5, so the group lands in row 6.
    grade->addWidget(GB_Emergencia, (linha + 1) * 2, 0, 1, 6);
    return caixa;
}

// Takes over the agent to work on. When the sigla or the tax id differs, the open exception, its
// rows and its log belong to someone else and are dropped; with the same agent they stay as they
// are and just the heading and buttons are refreshed.
void TFCadAgenteComExcecaoVigencia::CarregaAgente(const QString& sigla, const QString& nome, const QString& cgc)
{
    if (sigla != m_sigla || cgc != m_cgc) {
        Editor().abrePorChaves({});
        QryVigencias->close();
        QryLog->close();
    }
    m_sigla = sigla;
    m_nome = nome;
    m_cgc = cgc;
    Edt_Sigla->setText(sigla);
    Edt_Nome->setText(nome);
    Edt_Cnpj->setText(cgc);
    Botoes();
}

// PainelLinha sits inside the body that the base class manages, so its state is noted before the
// base call and put back after it. This leaves habilitaEditor in charge of the panel. The files
// button needs an exception that already has an id and is not being edited.
void TFCadAgenteComExcecaoVigencia::HabilitaCampos(bool habilitado)
{
    const bool linhaAtiva = PainelLinha->isEnabled();
    TFCadModel::HabilitaCampos(habilitado);
    PainelLinha->setEnabled(linhaAtiva);
    btnArquivos->setEnabled(!habilitado && !CampoAtual(*Qry, QStringLiteral("ID_EXCECAO")).isEmpty());
}

void TFCadAgenteComExcecaoVigencia::AcompanhaEstado()
{
    HabilitaCampos(EmEdicao(*Qry));
    Botoes();
}

// On unlocking, AplicaEmergencia runs again so that the km group follows its own check box instead
// of simply opening with the panel.
void TFCadAgenteComExcecaoVigencia::habilitaEditor(bool habilitado)
{
    PainelLinha->setEnabled(habilitado);
    if (habilitado)
        AplicaEmergencia();
}

// Reads the rows of the exception in Qry, newest date first. Both datasets are closed before the
// id is looked at, so without an exception the grids are left without another one's rows. Save,
// cancel, delete and search all end here.
void TFCadAgenteComExcecaoVigencia::abreLinhas()
{
    QryVigencias->close();
    QryLog->close();
    const QString id = CampoAtual(*Qry, QStringLiteral("ID_EXCECAO"));
    if (id.isEmpty())
        return;
    QryVigencias->setConnection(Qry->connection());
    // The left joins keep rows that have no city, client, payer or service. Flags pass through
    // coalesce, so a null is shown as false. v.* stays in the list because CarregaLinha needs the
    // raw codes and VL_FIXO next to the readable aliases.
    QryVigencias->setSql(QStringLiteral(
        "select v.*, to_char(v.dt_vigencia, 'DD/MM/YYYY') as dt_vigencia_texto, "
        "case v.tp_operacao when 'C' then 'Coleta (CNPJ Remetente)' when 'E' then 'Entrega (CNPJ Destinatário)' "
        "when 'A' then 'Ambos' else 'Todos Clientes' end as operacao, c.descricao as cidade, cl.nome as cliente, "
        "cp.nome as cliente_pagador, s.ds_servico as servico, dbo.simnao(coalesce(v.tp_inativo, false)) as inativo, "
        "case when v.vl_fixo = 'S' then 'SIM' else 'NÃO' end as fixo, "
        "dbo.simnao(coalesce(v.calculo_por_dia, false)) as por_dia, dbo.simnao(coalesce(v.emergencia, false)) as emerg, "
        "dbo.simnao(coalesce(v.zerar_comissao_coleta, false)) as zera_coleta, "
        "dbo.simnao(coalesce(v.zerar_comissao_entrega, false)) as zera_entrega, "
        "dbo.simnao(coalesce(v.zerar_comissao_ambos, false)) as zera_ambos, "
        "dbo.simnao(coalesce(v.tp_permite_tx_emergencia_com_km_rodado, false)) as paga_emergencia, "
        "dbo.simnao(coalesce(v.tp_permite_tx_hot_com_km_rodado, false)) as paga_hot "
        "from dbo.agentecom_excecao_vigencia v left join dbo.cidade c on c.codigo = v.cod_cidade "
        "left join dbo.cliente cl on cl.codigo_cnpj_cpf = v.cod_cnpj_cpf "
        "left join dbo.cliente cp on cp.codigo_cnpj_cpf = v.cnpj_pagador "
        "left join dbo.servico s on s.id_servico = v.id_servico "
        "where v.id_excecao = :id order by v.dt_vigencia desc, v.id desc"));
    QryVigencias->setParamValues({id.toInt()});
    QryVigencias->open();
    // Opens the log for the row the dataset stands on after opening, without relying on a scroll
    // to do it.
    abreLog();
}

// Shows the changes of the current row. With no rows there is no ID to ask for, and the log
// remains closed.
void TFCadAgenteComExcecaoVigencia::abreLog()
{
    QryLog->close();
    if (!QryVigencias->isActive() || QryVigencias->isEmpty())
        return;
    QryLog->setConnection(Qry->connection());
    QryLog->setSql(QStringLiteral("select usuario_alteracao, dt_alteracao, campos_alterados "
                                  "from dbo.agentecom_excecao_vigencia_alteracoes where id_vigencia = :id "
                                  "order by dt_alteracao desc, id desc"));
    QryLog->setParamValues({QryVigencias->fieldByName(QStringLiteral("ID")).asInteger()});
    QryLog->open();
}

// Prepares the editor for a new row. Mode "I" makes gravaLinha insert, and the cleared date means
// that GravarClick saves the exception alone until the user types one.
void TFCadAgenteComExcecaoVigencia::LimpaEditor()
{
    ModoLinha = QStringLiteral("I");
    Edt_UsuInclusao->setText(UsuarioLogadoCurto);
    Edt_DtInclusao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    Edt_DtVigencia->clear();
    cbbTpOperacao->setCurrentIndex(3);
    for (QLineEdit* e : {Edt_CnpjCpf, Edt_CnpjPagador, Edt_CodCidade, Edt_Cidade, Edt_CodServico, Edt_Servico,
                         Edt_PesoInicial, Edt_PesoFinal, Edt_VlComissao, Edt_Excedente, Edt_Advalorem})
        e->clear();
    ck_Inativo->setChecked(false);
    ck_PorDia->setChecked(false);
    cbbVlFixo->setCurrentIndex(0);
    AplicaEmergencia();
}

// Without emergency the km rule goes back to its defaults.
void TFCadAgenteComExcecaoVigencia::AplicaEmergencia()
{
    const bool emergencia = ck_Emergencia->isChecked();
    GB_Emergencia->setEnabled(emergencia);
    if (emergencia)
        return;
    // These values matter even with the group disabled, because linhaConvertida reads the boxes
    // regardless of the emergency flag: a row without emergency is saved with km 100 to 999999 at
    // a rate of 0 and the five flags off.
    Edt_KmInicial->setText(QStringLiteral("100"));
    Edt_KmFinal->setText(QStringLiteral("999999"));
    Edt_VlKm->setText(QStringLiteral("0"));
    for (QCheckBox* c : {ck_ZerarColeta, ck_ZerarEntrega, ck_ZerarAmbos, ck_PagarEmergencia, ck_PagarHot})
        c->setChecked(false);
}

// Copies the current grid row into the editor and switches to mode "A", so the next save alters
// that row. Without a current row it leaves the editor and its mode untouched.
void TFCadAgenteComExcecaoVigencia::CarregaLinha()
{
    if (!QryVigencias->isActive() || QryVigencias->isEmpty())
        return;
    ModoLinha = QStringLiteral("A");
    abreLog();
    const korv::db::Dataset& v = *QryVigencias;
    // Keeps a null apart from zero: null becomes an empty box, which decimal and inteiro turn back
    // into null, so saving an unchanged row does not invent a 0.
    auto numero = [&v](const char* campo) {
        const korv::db::Field& f = v.fieldByName(QString::fromLatin1(campo));
        return f.isNull() ? QString() : f.asString();
    };
    Edt_DtVigencia->setText(texto(v, "DT_VIGENCIA_TEXTO"));
    // Goes from text to index: a stored "E" arrives as "Entrega (CNPJ Destinatário)", gives index
    // 1 and is saved as "E" again. max guards against the -1 of a text not found, which would
    // leave the combo without a selection.
    cbbTpOperacao->setCurrentIndex(std::max(0, int(kOperacoes.indexOf(texto(v, "OPERACAO")))));
    Edt_CnpjCpf->setText(texto(v, "COD_CNPJ_CPF"));
    Edt_CnpjPagador->setText(texto(v, "CNPJ_PAGADOR"));
    Edt_CodCidade->setText(numero("COD_CIDADE"));
    Edt_Cidade->setText(texto(v, "CIDADE"));
    Edt_CodServico->setText(numero("ID_SERVICO"));
    Edt_Servico->setText(texto(v, "SERVICO"));
    Edt_PesoInicial->setText(numero("PESO_INICIAL"));
    Edt_PesoFinal->setText(numero("PESO_FINAL"));
    Edt_VlComissao->setText(numero("VL_COMISSAO"));
    Edt_Advalorem->setText(numero("ADVALOREM"));
    Edt_Excedente->setText(numero("EXCEDENTE"));
    // Reads the stored letter VL_FIXO, not the alias FIXO that the grid shows; index 0 is "SIM",
    // and anything other than "S" counts as "NÃO".
    cbbVlFixo->setCurrentIndex(texto(v, "VL_FIXO") == QLatin1String("S") ? 0 : 1);
    Edt_UsuInclusao->setText(texto(v, "USUARIO_INCLUSAO"));
    Edt_DtInclusao->setText(texto(v, "DT_INCLUSAO"));
    // Compares with the exact text "SIM", so these flags must be read from the aliases built with
    // dbo.simnao and not from the boolean columns of v.*.
    auto sim = [&v](const char* campo) { return texto(v, campo) == QStringLiteral("SIM"); };
    ck_Inativo->setChecked(sim("INATIVO"));
    ck_PorDia->setChecked(sim("POR_DIA"));
    ck_Emergencia->setChecked(sim("EMERG"));
    // Must follow the setChecked above, whose result it reads. Without emergency it writes the km
    // defaults, and the block below is skipped: a row stored with KM_INICIAL 50 but no emergency
    // therefore shows 100.
    AplicaEmergencia();
    if (ck_Emergencia->isChecked()) {
        Edt_KmInicial->setText(numero("KM_INICIAL"));
        Edt_KmFinal->setText(numero("KM_FINAL"));
        Edt_VlKm->setText(numero("VL_KM_RODADO"));
        ck_ZerarColeta->setChecked(sim("ZERA_COLETA"));
        ck_ZerarEntrega->setChecked(sim("ZERA_ENTREGA"));
        ck_ZerarAmbos->setChecked(sim("ZERA_AMBOS"));
        ck_PagarEmergencia->setChecked(sim("PAGA_EMERGENCIA"));
        ck_PagarHot->setChecked(sim("PAGA_HOT"));
    }
}

// Builds the parameters of the row's procedure, keyed by parameter name, from the editor alone. It
// touches no data, so a refusal costs nothing; the id, the mode and the altering user are added
// later by gravaLinha.
QVariantMap TFCadAgenteComExcecaoVigencia::linhaConvertida()
{
    QVariantMap p;
    const QString data = Edt_DtVigencia->text();
    // Rejects half-typed dates and days that do not exist: "31/02/2024" gives an invalid QDate and
    // is refused.
    const QDate dia = QDate::fromString(data, QStringLiteral("dd/MM/yyyy"));
    if (!dia.isValid())
        recusaTexto(this, QStringLiteral("Dt. Vigência"), data);
    p[QStringLiteral("@DT_VIGENCIA")] = dia;
    // value() returns "T" when the index is outside the list, which covers the -1 of a combo
    // without selection.
    p[QStringLiteral("@TP_OPERACAO")] = kLetrasOperacao.value(cbbTpOperacao->currentIndex(), QStringLiteral("T"));
    // An empty city or service code is sent as null, not as 0. The two tax ids below differ in
    // this: left blank, they go as empty text.
    p[QStringLiteral("@COD_CIDADE")] = Edt_CodCidade->text().isEmpty() ? QVariant() : QVariant(Edt_CodCidade->text().toInt());
    p[QStringLiteral("@ID_SERVICO")] =
        Edt_CodServico->text().isEmpty() ? QVariant() : QVariant(Edt_CodServico->text().toInt());
    p[QStringLiteral("@COD_CNPJ_CPF")] = Edt_CnpjCpf->text().trimmed();
    p[QStringLiteral("@CNPJ_PAGADOR")] = Edt_CnpjPagador->text().trimmed();
    p[QStringLiteral("@TP_INATIVO")] = ck_Inativo->isChecked();
    p[QStringLiteral("@CALCULO_POR_DIA")] = ck_PorDia->isChecked();
    p[QStringLiteral("@EMERGENCIA")] = ck_Emergencia->isChecked();
    p[QStringLiteral("@ZERAR_COMISSAO_COLETA")] = ck_ZerarColeta->isChecked();
    p[QStringLiteral("@ZERAR_COMISSAO_ENTREGA")] = ck_ZerarEntrega->isChecked();
    p[QStringLiteral("@ZERAR_COMISSAO_AMBOS")] = ck_ZerarAmbos->isChecked();
    p[QStringLiteral("@TP_PERMITE_TX_EMERGENCIA_COM_KM_RODADO")] = ck_PagarEmergencia->isChecked();
    p[QStringLiteral("@TP_PERMITE_TX_HOT_COM_KM_RODADO")] = ck_PagarHot->isChecked();
    p[QStringLiteral("@PESO_INICIAL")] = decimal(this, Edt_PesoInicial, QStringLiteral("Peso Inicial"));
    p[QStringLiteral("@PESO_FINAL")] = decimal(this, Edt_PesoFinal, QStringLiteral("Peso Final"));
    p[QStringLiteral("@VL_COMISSAO")] = decimal(this, Edt_VlComissao, QStringLiteral("Vl. Comis."));
    p[QStringLiteral("@ADVALOREM")] = decimal(this, Edt_Advalorem, QStringLiteral("Adval."));
    p[QStringLiteral("@EXCEDENTE")] = decimal(this, Edt_Excedente, QStringLiteral("Excedente"));
    p[QStringLiteral("@VL_KM_RODADO")] = decimal(this, Edt_VlKm, QStringLiteral("Vl. KM"));
    p[QStringLiteral("@KM_INICIAL")] = inteiro(this, Edt_KmInicial, QStringLiteral("KM Inicial"));
    p[QStringLiteral("@KM_FINAL")] = inteiro(this, Edt_KmFinal, QStringLiteral("KM Final"));
    p[QStringLiteral("@VL_FIXO")] = cbbVlFixo->currentIndex() == 0 ? QStringLiteral("S") : QStringLiteral("N");
    // Sends the name shown: the logged user for a new row, or the one loaded with an existing row,
    // so an alteration passes on the original creator.
    p[QStringLiteral("@USUARIO_INCLUSAO")] = Edt_UsuInclusao->text();
    return p;
}

// Runs the row's procedure on Qry's connection, which is what places it inside the transaction
// opened by GravarClick. The caller passes the exception's id because a new exception has none
// when the row is converted.
void TFCadAgenteComExcecaoVigencia::gravaLinha(const QVariantMap& linha, int idExcecao)
{
    const QString modo = ModoLinha.isEmpty() ? QStringLiteral("I") : ModoLinha;
    korv::db::StoredProc stored(Qry->connection(), QStringLiteral("STORED_IAE_AGENTECOM_EXCECAO_VIGENCIA"));
    auto& p = stored.parameters();
    for (auto it = linha.cbegin(); it != linha.cend(); ++it)
        p.byName(it.key()).value = it.value();
    p.byName(QStringLiteral("@TIPO")).value = modo;
    // An alteration takes its ID from the row the grid stands on, so QryVigencias must still be
    // open on the row that CarregaLinha loaded. An insertion sends null.
    p.byName(QStringLiteral("@ID")).value =
        modo == QLatin1String("I") ? QVariant() : QVariant(QryVigencias->fieldByName(QStringLiteral("ID")).asInteger());
    p.byName(QStringLiteral("@ID_EXCECAO")).value = idExcecao;
    p.byName(QStringLiteral("@USUARIO_ALTERACAO")).value = modo == QLatin1String("I") ? QVariant() : QVariant(UsuarioLogadoCurto);
    stored.execute();
}

// Starts an exception for the agent given by CarregaAgente. The base call comes first because it
// starts the new record that the values below are written into. The rows and log of the exception
// shown before are closed, as the new one has none yet.
void TFCadAgenteComExcecaoVigencia::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("SIG_AGENTE")).setValue(m_sigla);
    Qry->fieldByName(QStringLiteral("COD_CNPJ_CPF")).setValue(m_cgc);
    Qry->fieldByName(QStringLiteral("INTERIOR")).setValue(false);
    Qry->fieldByName(QStringLiteral("USUARIO_INCLUSAO")).setValue(UsuarioLogadoCurto);
    Edt_Sigla->setText(m_sigla);
    Edt_Nome->setText(m_nome);
    Edt_Cnpj->setText(m_cgc);
    QryVigencias->close();
    QryLog->close();
    habilitaEditor(true);
    LimpaEditor();
}

// The editor opens blank and in mode "I" even if the grid has a current row: typing a date now
// adds a row, while scrolling the grid loads an existing one for alteration.
void TFCadAgenteComExcecaoVigencia::AlterarClick()
{
    TFCadModel::AlterarClick();
    habilitaEditor(true);
    LimpaEditor();
}

// The exception and the row typed under it are saved together: the row's texts are converted
// first, and a refusal of the row takes the exception's save back with it.
void TFCadAgenteComExcecaoVigencia::GravarClick()
{
    // Required fields and the row's texts are checked before the transaction begins, so a refusal
    // leaves the edit open with nothing to undo.
    ExigeObrigatorios();
    // The date alone decides whether there is a row to save. An untouched mask "//" reduces to
    // nothing and counts as no row; a partial "12//" leaves "12", so the row is converted and the
    // date refused.
    const bool comLinha = !QString(Edt_DtVigencia->text()).remove(QLatin1Char('/')).trimmed().isEmpty();
    const QVariantMap linha = comLinha ? linhaConvertida() : QVariantMap();
    // State and id are noted now because the base save can change both, and the catch block needs
    // them as they were.
    const bool inserindo = Qry->state() == DatasetState::Insert;
    const QString idAntes = CampoAtual(*Qry, QStringLiteral("ID_EXCECAO"));
    {
        korv::db::Transaction transacao(*Qry->connection());
        try {
            TFCadModel::GravarClick();
            // The id is read again after the base save, since an exception being inserted gets its
            // id through that save.
            if (comLinha)
                gravaLinha(linha, CampoAtual(*Qry, QStringLiteral("ID_EXCECAO")).toInt());
            transacao.commit();
        } catch (...) {
            transacao.rollback();
            // After the rollback an inserted exception does not exist, so no key is reopened; an
            // altered one is read again by its old id, dropping the edits that were undone. The
            // error is then passed on to the caller.
            Editor().abrePorChaves(inserindo ? QStringList{} : QStringList{idAntes});
            habilitaEditor(false);
            Botoes();
            throw;
        }
    }
    habilitaEditor(false);
    Edt_Sigla->setText(m_sigla);
    Edt_Nome->setText(m_nome);
    Edt_Cnpj->setText(m_cgc);
    // Reads the rows again so the grid shows what was stored, with the joined names and the new
    // log entries.
    abreLinhas();
}

// IncluirClick closed the grids, so the rows are fetched again for whichever exception Qry holds
// after the base call; without one they stay closed.
void TFCadAgenteComExcecaoVigencia::CancelarClick()
{
    TFCadModel::CancelarClick();
    habilitaEditor(false);
    abreLinhas();
}

// Locks the editor and lets abreLinhas follow Qry, so the rows of a deleted exception do not
// linger in the grid.
void TFCadAgenteComExcecaoVigencia::ExcluirClick()
{
    TFCadModel::ExcluirClick();
    habilitaEditor(false);
    abreLinhas();
}

// The agent's exceptions only.
void TFCadAgenteComExcecaoVigencia::PesquisarClick()
{
    ConfigPesqComplexa config{.titulo = QStringLiteral("Pesquisa Exceção de Comissão"),
                              .retornos = {QStringLiteral("ID"), QStringLiteral("DESCRICAO")},
                              .tabela = QStringLiteral("VIEW_AGENTECOM_EXCECAO"),
                              .colunas = QStringLiteral("ID, DESCRICAO, AGENTE, CNPJ"),
                              .campos = QStringLiteral("ID,DESCRICAO"),
                              .campoChave = QStringLiteral("ID"),
                              .ordem = QStringLiteral("ID")};
    QString id;
    {
        // The restriction is an object bound to this block: it must live while the search is open
        // and must end with it, so that later searches are not limited to this agent.
        RestringePesquisa doAgente(QStringLiteral("AGENTE"), m_sigla);
        id = AbrePesquisaConfiguravel(this, {.config = config, .rotulos = {QStringLiteral("ID"), QStringLiteral("Descrição")}});
    }
    // Leaving the search without a choice passes an empty key list instead of keeping the
    // exception shown before.
    Editor().abrePorChaves(id.isEmpty() ? QStringList{} : QStringList{id});
    Botoes();
    habilitaEditor(false);
    abreLinhas();
}

// Shared by the client and payer buttons, which differ in the edit they pass. The result comes
// through the global RetornoPesquisa1, so it is read straight after the search, before another one
// can replace it.
void TFCadAgenteComExcecaoVigencia::pesquisaCliente(QLineEdit* edit)
{
    AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    edit->setText(RetornoPesquisa1);
}

// Code and name are set or cleared together. A result that is not a positive number, including an
// empty one, clears both, and linhaConvertida then sends a null city.
void TFCadAgenteComExcecaoVigencia::pesquisaCidade()
{
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
    Edt_CodCidade->setText(codigo.toInt() > 0 ? codigo : QString());
    Edt_Cidade->setText(codigo.toInt() > 0 ? RetornoPesquisa2 : QString());
}

void TFCadAgenteComExcecaoVigencia::pesquisaServico()
{
    PesquisaConfiguravel pesquisa{.config = ConfigPesquisaServicos(), .rotulos = kRotulosPesquisaServicos};
    // Offers active services only; a row that already has an inactive one still shows it, since
    // CarregaLinha reads the name from the join.
    pesquisa.config.filtroAtivas = QStringLiteral("INATIVO = false");
    const QString codigo = AbrePesquisaConfiguravel(this, pesquisa);
    Edt_CodServico->setText(codigo);
    Edt_Servico->setText(codigo.isEmpty() ? QString() : RetornoPesquisa2);
}

// Repeats the condition that enables the button: files are attached to a saved exception, so there
// must be an id and no edit in progress.
void TFCadAgenteComExcecaoVigencia::abreArquivos()
{
    const QString id = CampoAtual(*Qry, QStringLiteral("ID_EXCECAO"));
    if (id.isEmpty() || EmEdicao(*Qry))
        return;
    QWidget* tela = AbreFormularioPorNome(QStringLiteral("TFCadAgenteComExcecaoVigenciaArquivos"), false);
    // The call goes by name, so the compiler does not check it: the opened screen needs an
    // invokable CarregaExcecao taking int, QString and QString in this order. The id is passed
    // twice, as a number and as text.
    if (tela)
        QMetaObject::invokeMethod(tela, "CarregaExcecao", Q_ARG(int, id.toInt()), Q_ARG(QString, m_sigla),
                                  Q_ARG(QString, id));
}
