/*
 * Keeps a client's template for automatic pick-ups at three levels: the model row, its weekdays
 * and the times of a weekday. EscolheCliente sets m_cliente and opens the model by that key; a
 * level button then notes the keys of the current rows, reopens the levels down to the wanted one
 * and shows its page. The model is edited through the TFCadModel base and Qry, the weekdays and
 * times through two TListaDetalhe objects, with the weekdays as master of the times. Leaving a
 * payer, place, CEP or city edit looks the value up and fills the fields that depend on it. While
 * a level is being edited, the client lookup, the level buttons and Sair stay locked.
 */
#include "pickups/tela/UCadColetaAutomatica.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

#include <functional>
#include <optional>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UCamposObrigatorios.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "forms/UListaDetalhe.h"
#include "pickups/tela/UCadColeta.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"

using korv::db::Dataset;
using korv::ui::DBComboBox;
using korv::ui::DBEdit;
using korv::ui::DBRadioGroup;

namespace {

const QString kCliente = QStringLiteral("COD_CNPJ_CPF");
const QString kSemana = QStringLiteral("SEMANA_POR");
const QString kHorario = QStringLiteral("HORARIO");
// The payer's tax id has a different column name in the model and in the time, so code shared by
// both levels picks one of these two constants by level.
const QString kPagadorModelo = QStringLiteral("CGC_PAGADOR");
const QString kPagadorHorario = QStringLiteral("COD_CNPJ_CPF_PAGADOR");
const QString kCidadeLocal = QStringLiteral("LOCAL_COLETA_COD_CIDADE");

// The two lists run in parallel: the caption at a position is shown for the stored value at the
// same position. Adding an option means adding to both lists at the same index.
DBRadioGroup* radios(QWidget* pai, const char* nome, const QStringList& legendas, const QStringList& valores)
{
    auto* grupo = new DBRadioGroup(QString(), pai);
    grupo->setObjectName(QString::fromLatin1(nome));
    grupo->setItems(legendas, valores);
    return grupo;
}

// The combo is restricted to its list, so a value is chosen and not typed. The offered items are
// loaded later by the Carrega functions and carregaCompetencias.
DBComboBox* lista(QWidget* pai, const char* nome)
{
    auto* combo = new DBComboBox(pai);
    combo->setObjectName(QString::fromLatin1(nome));
    combo->setListOnly(true);
    return combo;
}

// An edit with a lookup button beside it, laid out as one control.
QWidget* comBotao(QWidget* pai, DBEdit*& edit, QAbstractButton*& botao, const char* nomeEdit, const char* nomeBotao,
                  const QString& dica, int largura)
{
    auto* caixa = new QWidget(pai);
    caixa->setObjectName(QStringLiteral("Caixa_") + QString::fromLatin1(nomeEdit));
    auto* linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(0, 0, 0, 0);
    // The edit and the button go back to the caller through the reference parameters, because the
    // data source and the click handler are attached there. Both have the box as their Qt parent
    // and are destroyed with it.
    edit = new DBEdit(caixa);
    edit->setObjectName(QString::fromLatin1(nomeEdit));
    // The width is counted in digits plus two for the frame: 15 gives room for 17 zeros in the
    // current font. A width of zero or less leaves the edit free to grow.
    if (largura > 0)
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (largura + 2));
    botao = CriaBotaoPesquisa(caixa, QString::fromLatin1(nomeBotao), dica);
    linha->addWidget(edit);
    linha->addWidget(botao);
    return caixa;
}

// For names found by a query and not stored in the record. Without focus the Tab key passes over
// them.
QLineEdit* somenteLeitura(QWidget* pai, const char* nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QString::fromLatin1(nome));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// Reads a field for display or comparison without requiring a current row: a closed or empty
// dataset gives an empty string, the same answer as a blank field. Callers use that to treat "no
// row" and "no value" alike.
QString texto(const Dataset& registro, const QString& campo)
{
    return registro.isActive() && !registro.isEmpty() ? registro.fieldByName(campo).asString().trimmed() : QString();
}

// An empty result covers a blank id, an unknown client and a client with a null name.
// conferePagador takes it to mean that the client was not found.
QString nomeCliente(const QString& cnpj)
{
    if (cnpj.trimmed().isEmpty())
        return {};
    const korv::db::Variant nome =
        FDMDataBase->ADODatabase->queryValue(QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :c"),
                                             {cnpj.trimmed()});
    return korv::db::isNullValue(nome) ? QString() : korv::db::valueToString(nome).trimmed();
}

// The list refilled by `carrega`; the value of the field stays only when it is still offered.
void recarrega(DBComboBox* combo, korv::db::Field& campo, const std::function<void(QComboBox*)>& carrega)
{
    // The value is read before the refill, since emptying the list could otherwise disturb what
    // the control shows for the field.
    const QString atual = campo.asString().trimmed();
    {
        // Clearing and filling a combo moves its current index. Blocking its signals keeps those
        // passing positions from reaching the listeners as if the user had chosen them.
        const QSignalBlocker bloqueio(combo);
        carrega(combo);
    }
    // findText compares the whole text and its case, so a stored value that differs from an item
    // in case alone also counts as no longer offered and is cleared.
    if (!atual.isEmpty() && combo->findText(atual) < 0)
        campo.clear();
    // The field is read again because it may just have been cleared; the search then normally
    // gives -1 and the combo shows no selection.
    combo->setCurrentIndex(combo->findText(campo.asString().trimmed()));
}

}  // namespace

TFCadColetaAutomatica::TFCadColetaAutomatica(QWidget* parent) : TFCadModel(parent)
{
    // The controls, the query and the two detail lists have to exist before FormCreate and
    // EscolheCliente, which work on them.
    montaTela();
    SetVar({.nivel2 = "SAC", .nivel3 = QString::fromUtf8("Coleta Automática"), .paramRetorno1 = "@RETORNACODIGO"});
    FormCreate();
    // The model is started or changed by one button, "&Alterar" (the model's inclusion right).
    Incluir->setText(QStringLiteral("&Alterar"));
    for (QAbstractButton* botao : {static_cast<QAbstractButton*>(Alterar), static_cast<QAbstractButton*>(Pesquisar)})
        EscondeBotaoDaBarra(botao);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The screen opens without a client: the name edits are blank, the model page is shown and
    // Botoes turns the model's buttons off until a client is chosen.
    EscolheCliente({});
}

void TFCadColetaAutomatica::montaTela()
{
    setObjectName(QStringLiteral("FCadColetaAutomatica"));
    setWindowTitle(QString::fromUtf8("Cadastro de Coleta Automática"));
    // The single parameter is the client's tax id, so a client has its model under that key;
    // EscolheCliente and AbreNivelColetaAuto pass it through abrePorChaves.
    Qry->setSql(QStringLiteral("select * from dbo.coleta_auto_modelo where cod_cnpj_cpf = :cod_cnpj_cpf"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_COLETA_AUTO_MODELO"));

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->tabBar()->hide();  // the level buttons choose the page
    // The pages must be created in the order model, weekday, time, because mostraNivel uses the
    // level's value directly as the page index.
    montaModelo(CriaAba(PageControl, QStringLiteral("TabModelo"), QStringLiteral("Modelo")));
    // This has to come before montaHorario, which takes Semanas->ds as the master of the times.
    montaSemana(CriaAba(PageControl, QStringLiteral("TabSemana"), QStringLiteral("Semana")));
    montaHorario(CriaAba(PageControl, QStringLiteral("TabHorario"), QString::fromUtf8("Horários")));

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(montaCabecalho());
    layout->addWidget(PageControl, 1);

    // The three levels report their state changes to the same method, so starting or ending an
    // edit at one level updates the buttons of the others. Here the two lists are connected, and
    // the model's own source just below.
    for (TListaDetalhe* nivel : {Semanas, Horarios})
        connect(nivel, &TListaDetalhe::estadoMudou, this, [this] { atualizaNiveis(); });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { atualizaNiveis(); });
}

QWidget* TFCadColetaAutomatica::montaCabecalho()
{
    auto* cabecalho = new QWidget(Painel);
    cabecalho->setObjectName(QStringLiteral("PnlCabecalho"));
    auto* linha = new QHBoxLayout(cabecalho);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(CriaRotulo(cabecalho, QStringLiteral("lblCliente"), QStringLiteral("Cliente")));
    Edt_CodCliente = somenteLeitura(cabecalho, "Edt_CodCliente");
    Edt_CodCliente->setMaximumWidth(Edt_CodCliente->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 17);
    SB_PesqCliente = CriaBotaoPesquisa(cabecalho, QStringLiteral("SB_PesqCliente"), QStringLiteral("Pesquisa de Cliente"));
    Edt_NomeCliente = somenteLeitura(cabecalho, "Edt_NomeCliente");
    linha->addWidget(Edt_CodCliente);
    linha->addWidget(SB_PesqCliente);
    linha->addWidget(Edt_NomeCliente, 1);
    // Builds a level button, names it and adds it to the header row, so the buttons stand in the
    // order of the calls below.
    const auto nivel = [cabecalho, linha](const char* nome, const QString& legenda) {
        auto* botao = new QPushButton(legenda, cabecalho);
        botao->setObjectName(QString::fromLatin1(nome));
        linha->addWidget(botao);
        return botao;
    };
    btnModelo = nivel("btnModelo", QStringLiteral("Modelo"));
    btnDiasSemana = nivel("btnDiasSemana", QStringLiteral("Semana"));
    btnHorarios = nivel("btnHorarios", QString::fromUtf8("Horários"));
    PnlNivel = new QLabel(cabecalho);
    PnlNivel->setObjectName(QStringLiteral("PnlNivel"));
    // Sized for the longest of the three level names plus 16 pixels, so the header does not shift
    // when the level changes.
    PnlNivel->setMinimumWidth(PnlNivel->fontMetrics().horizontalAdvance(QString::fromUtf8("Horário")) + 16);
    PnlNivel->setAlignment(Qt::AlignCenter);
    PnlNivel->setFrameShape(QFrame::Panel);
    PnlNivel->setFrameShadow(QFrame::Sunken);
    linha->addWidget(PnlNivel);

    AoClicar(SB_PesqCliente, this, [this] { SB_PesqClienteClick(); });
    AoClicar(btnModelo, this, [this] { btnModeloClick(); });
    AoClicar(btnDiasSemana, this, [this] { btnDiasSemanaClick(); });
    AoClicar(btnHorarios, this, [this] { btnHorariosClick(); });
    return cabecalho;
}

// Controls that need a lookup button, a list or coded options are built first and handed to
// DeclaraCampos as ready-made ones through .pronto. The remaining fields are described by their
// entry alone.
void TFCadColetaAutomatica::montaModelo(QWidget* aba)
{
    auto* pagador = radios(aba, "DBRg_Pagador", {QStringLiteral("CIF"), QStringLiteral("FOB"), QStringLiteral("Terceiro"),
                                                 QStringLiteral("Ambos")},
                           {QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("T"), QStringLiteral("A")});
    auto* tarifa = radios(aba, "DBRg_TipoTabela", {QString::fromUtf8("Aérea"), QString::fromUtf8("Rodoviária"),
                                                   QStringLiteral("Correio"), QStringLiteral("Carga Expressa")},
                          {QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("E")});
    // The letter for "Ambos" differs between the groups: S here, but A in the payer group above.
    // The same letters are used again for the times in montaHorario.
    auto* emergencia = radios(aba, "DBRg_Emergencia", {QStringLiteral("Coleta"), QStringLiteral("Entrega"),
                                                       QStringLiteral("Ambos"), QString::fromUtf8("Não")},
                              {QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("N")});
    for (DBRadioGroup* grupo : {pagador, tarifa, emergencia})
        grupo->setDataSource(ds);
    pagador->setDataField(QStringLiteral("PAGADOR"));
    tarifa->setDataField(QStringLiteral("TIPO_TABELA"));
    emergencia->setDataField(QStringLiteral("EMERGENCIA"));
    DBCb_Carga1 = lista(aba, "DBCb_Carga1");
    DBCb_Carga1->bind(ds, QStringLiteral("CONTEUDO"));
    DBCb_Embalagem1 = lista(aba, "DBCb_Embalagem1");
    DBCb_Embalagem1->bind(ds, QStringLiteral("EMBALAGEM"));
    DBCb_SigCompetencia = lista(aba, "DBCb_SigCompetencia");
    DBCb_SigCompetencia->bind(ds, QStringLiteral("SIG_COMPETENCIA_COLETA"));
    DBEdit* cgcPagador = nullptr;
    QAbstractButton* pesquisaPagador = nullptr;
    QWidget* caixaPagador = comBotao(aba, cgcPagador, pesquisaPagador, "DBCGC_Pagador", "SpeedButton1",
                                     QStringLiteral("Pesquisa de Cliente"), 15);
    cgcPagador->bind(ds, kPagadorModelo);
    // A CNPJ without punctuation has 14 digits and a CPF has 11, so both fit.
    cgcPagador->setMaxLength(14);
    Edt_NomePagador = somenteLeitura(aba, "Edt_NomePagador");
    DBEdit* grupo = nullptr;
    QAbstractButton* pesquisaGrupo = nullptr;
    QWidget* caixaGrupo = comBotao(aba, grupo, pesquisaGrupo, "DBEdt_Grupo", "SpeedButton3",
                                   QStringLiteral("Pesquisa de Grupo Empresa"), 4);
    grupo->bind(ds, QStringLiteral("COD_GRUPOEMPRESA"));
    // The company group cannot be typed; it changes through SpeedButton3Click, which writes the
    // field itself. HabilitaCampos puts the read-only state back after the base class has switched
    // the fields.
    grupo->setReadOnlyField(true);

    DeclaraCampos(
        {
            {{.campo = "COD_GRUPOEMPRESA", .rotulo = "Grp.", .pronto = caixaGrupo},
             {.campo = "CONTATO", .rotulo = "Contato", .tipo = TipoCampo::Misto, .obrigatorio = true,
              .nome = "DBEdt_Contato", .colunas = 2},
             {.campo = "ATIVO", .rotulo = "Ativo", .tipo = TipoCampo::Marca, .nome = "DBChk_Ativo", .marcado = "S",
              .desmarcado = "N"}},
            {{.campo = "PAGADOR", .rotulo = "Pagador", .pronto = pagador},
             {.campo = "TIPO_TABELA", .rotulo = "Tarifa", .pronto = tarifa},
             {.campo = "EMERGENCIA", .rotulo = "Emergência", .pronto = emergencia},
             {.campo = "AVISTA", .rotulo = "A Vista", .tipo = TipoCampo::Marca, .nome = "DBChk_AVista", .marcado = "S",
              .desmarcado = "N"}},
            {{.campo = "CGC_PAGADOR", .rotulo = "CNPJ/CPF do Pagador", .pronto = caixaPagador},
             {.campo = "NOME_PAGADOR", .rotulo = "", .colunas = 2, .pronto = Edt_NomePagador},
             {.campo = "SIG_COMPETENCIA_COLETA", .rotulo = "Sig. Competência", .pronto = DBCb_SigCompetencia}},
            {{.campo = "CONTEUDO", .rotulo = "Conteúdo Carga", .pronto = DBCb_Carga1},
             {.campo = "EMBALAGEM", .rotulo = "Tipo Embalagem", .pronto = DBCb_Embalagem1},
             {.campo = "VOLUME_TOTAL", .rotulo = "Volumes", .tipo = TipoCampo::Numero, .nome = "DBEdt_Volume",
              .largura = 6},
             {.campo = "PESO_TOTAL", .rotulo = "Peso", .tipo = TipoCampo::Numero, .nome = "DBEdt_Peso", .largura = 10}},
            {{.campo = "EMAIL", .rotulo = "E-mail", .tipo = TipoCampo::Misto, .nome = "DBEdt_Email", .colunas = 4}},
            {{.campo = "OBSERVACAO", .rotulo = "Observação", .tipo = TipoCampo::Memo, .nome = "DBMemo_Observacao",
              .colunas = 4}},
        },
        aba);
    if (QWidget* email = Controle(QStringLiteral("EMAIL")))
        email->setToolTip(QStringLiteral("Se houver mais de um e-mail, favor separar com ponto e virgula(;)"));
    // The addresses are kept in lower case as typed.
    connect(Edit(QStringLiteral("EMAIL")), &QLineEdit::textEdited, this, [this](const QString& escrito) {
        QLineEdit* email = Edit(QStringLiteral("EMAIL"));
        // The text is replaced only when it holds a capital. setText does not emit textEdited, so
        // this handler is not entered again.
        if (escrito != escrito.toLower()) {
            // setText moves the cursor to the end. Putting it back lets the user correct a letter
            // in the middle: after typing B at position 3 of an address, the next letter still
            // goes to position 4.
            const int posicao = email->cursorPosition();
            email->setText(escrito.toLower());
            email->setCursorPosition(posicao);
        }
    });

    AoClicar(pesquisaPagador, this, [this] { SpeedButton1Click(); });
    AoSair(cgcPagador, this, [this] { DBCGC_PagadorExit(); });
    AoClicar(pesquisaGrupo, this, [this] { SpeedButton3Click(); });
    // This call installs the listener for CONTEUDO and loads nothing yet.
    DBCb_Carga1Change(ds, NivelModelo);
}

// The radio group is created before the list because the list's field description takes it as a
// ready-made control. It can be bound only afterwards, since the data source it needs belongs to
// the list.
void TFCadColetaAutomatica::montaSemana(QWidget* aba)
{
    auto* ativo = radios(aba, "DBRg_AtivoSemana", {QStringLiteral("SIM"), QString::fromUtf8("NÀO")},
                         {QStringLiteral("S"), QStringLiteral("N")});
    Semanas = new TListaDetalhe(
        this,
        {.sufixo = "Semana",
         .sql = "select cod_cnpj_cpf, semana_por, ativo, sequencia from dbo.coleta_auto_semana "
                "where cod_cnpj_cpf = :cod_cnpj_cpf order by sequencia",
         .procedimento = "STORED_IAE_COLETA_AUTO_SEMANA",
         .ligacoes = {{kCliente, kCliente}},
         .chaveMestre = kCliente,
         .campoLinha = kSemana,
         .retornoLinha = "@RETORNASEMANA",
         .colunas = {{"SEMANA_POR", "Dia da Semana"}, {"ATIVO", "Ativo"}},
         .campos = {{{.campo = kSemana, .rotulo = "Dia da Semana", .tipo = TipoCampo::Leitura, .nome = "DBEdt_Semana",
                      .largura = 16},
                     {.campo = "ATIVO", .rotulo = "Ativo", .pronto = ativo}}}},
        aba);
    ativo->bind(Semanas->ds, QStringLiteral("ATIVO"));
    // The weekdays of a model are the database's: switched, never added nor removed.
    for (QAbstractButton* botao : {static_cast<QAbstractButton*>(Semanas->Incluir),
                                   static_cast<QAbstractButton*>(Semanas->Excluir)})
        EscondeBotaoDaBarra(botao);
    (new QVBoxLayout(aba))->addWidget(Semanas);
}

// Same order as in montaSemana: build the special controls, pass them to the list, then bind them
// to the list's data source. The city and state edits are plain QLineEdits, because the row stores
// just the city code; the handlers below keep the text and the code in step.
void TFCadColetaAutomatica::montaHorario(QWidget* aba)
{
    auto* ativo = radios(aba, "DBRg_AtivoHorario", {QStringLiteral("SIM"), QString::fromUtf8("NÃO")},
                         {QStringLiteral("S"), QStringLiteral("N")});
    auto* pagador = radios(aba, "DBRg_PagadorHorario",
                           {QStringLiteral("Remetente"), QString::fromUtf8("Destinatário"), QStringLiteral("Terceiro"),
                            QStringLiteral("Ambos")},
                           {QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("T"), QStringLiteral("A")});
    auto* emergencia = radios(aba, "DBRg_EmergenciaHorario", {QStringLiteral("Coleta"), QStringLiteral("Entrega"),
                                                              QStringLiteral("Ambos"), QString::fromUtf8("Não")},
                              {QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("N")});
    DBCb_Carga3 = lista(aba, "DBCb_Carga3");
    DBCb_Embalagem3 = lista(aba, "DBCb_Embalagem3");
    DBEdit *cgcPagador = nullptr, *localCnpj = nullptr, *modal = nullptr;
    QAbstractButton *pesquisaPagador = nullptr, *pesquisaLocal = nullptr, *pesquisaModal = nullptr;
    QWidget* caixaPagador = comBotao(aba, cgcPagador, pesquisaPagador, "dbedt_cgcPagador", "SpeedButton2",
                                     QStringLiteral("Pesquisa de Cliente"), 15);
    QWidget* caixaLocal = comBotao(aba, localCnpj, pesquisaLocal, "LocColCNPJ", "sb_PesqClienteCol",
                                   QStringLiteral("Pesquisa de Cliente"), 15);
    QWidget* caixaModal = comBotao(aba, modal, pesquisaModal, "dbedt_IdModal", "SB_PesqTransp",
                                   QString::fromUtf8("Pesquisa de Operações Modais"), 5);
    QAbstractButton* cadastroModal =
        CriaBotaoPesquisa(caixaModal, QStringLiteral("SB_CadClienteDest"), QStringLiteral("Cadastro de Operação Modal"));
    // comBotao makes room for one button, so the second one, which opens the register of modal
    // operations, is added to the same box here.
    caixaModal->layout()->addWidget(cadastroModal);
    Edt_NomePagadorHorario = somenteLeitura(aba, "Edt_NomePagadorHorario");
    auto* cidade = new QWidget(aba);
    auto* linhaCidade = new QHBoxLayout(cidade);
    linhaCidade->setContentsMargins(0, 0, 0, 0);
    EdtCidade = new QLineEdit(cidade);
    EdtCidade->setObjectName(QStringLiteral("EdtCidade"));
    MaiusculasAoDigitar(EdtCidade);
    QAbstractButton* pesquisaCidade =
        CriaBotaoPesquisa(cidade, QStringLiteral("sb_PesqCidadeCol"), QStringLiteral("Pesquisa de Cidade"));
    EdtUF = new QLineEdit(cidade);
    EdtUF->setObjectName(QStringLiteral("EdtUF"));
    EdtUF->setMaxLength(2);
    EdtUF->setMaximumWidth(EdtUF->fontMetrics().horizontalAdvance(QStringLiteral("WWW")));
    MaiusculasAoDigitar(EdtUF);
    linhaCidade->addWidget(EdtCidade, 1);
    linhaCidade->addWidget(pesquisaCidade);
    linhaCidade->addWidget(new QLabel(QStringLiteral("UF"), cidade));
    linhaCidade->addWidget(EdtUF);

    // The rows depend on two master keys, client and weekday, so the query has two parameters and
    // the list two links. to_char turns the time into text such as 08:30:00, the form in which
    // m_horario remembers it and Qry_HorarioNewRecord writes it.
    Horarios = new TListaDetalhe(
        this,
        {.sufixo = "Horario",
         .sql = "select h.cod_cnpj_cpf, h.semana_por, to_char(h.horario, 'HH24:MI:SS') as horario, h.ativo, h.pagador, "
                "h.cod_cnpj_cpf_pagador, h.observacao, h.conteudo, h.embalagem, h.local_coleta, "
                "h.local_coleta_endereco_log, h.local_coleta_endereco, h.local_coleta_endereco_nr, "
                "h.local_coleta_endereco_compl, h.local_coleta_bairro, h.local_coleta_cod_cidade, h.local_coleta_cep, "
                "h.local_coleta_fone, h.local_coleta_cod_cnpj_cpf, h.id_modal, h.emergencia "
                "from dbo.coleta_auto_horario h where h.cod_cnpj_cpf = :cod_cnpj_cpf and h.semana_por = :semana_por "
                "order by h.horario",
         .procedimento = "STORED_IAE_COLETA_AUTO_HORARIO",
         .ligacoes = {{kCliente, kCliente}, {kSemana, kSemana}},
         .chaveMestre = kCliente,
         .campoLinha = kHorario,
         .retornoLinha = "@RETORNAHORARIO",
         .colunas = {{"HORARIO", QString::fromUtf8("Horário")},
                     {"ATIVO", "Ativo"},
                     {"PAGADOR", "Pagador"},
                     {"COD_CNPJ_CPF_PAGADOR", "CNPJ/CPF Pagador"},
                     {"LOCAL_COLETA", "Local de Coleta"},
                     {"ID_MODAL", "ID Modal"}},
         .campos = {{{.campo = kHorario, .rotulo = "Horário", .obrigatorio = true, .nome = "dbedt_Horario",
                      .largura = 8},
                     {.campo = "ATIVO", .rotulo = "Ativo", .pronto = ativo},
                     {.campo = "PAGADOR", .rotulo = "Pagador", .pronto = pagador},
                     {.campo = "EMERGENCIA", .rotulo = "Emergência", .pronto = emergencia}},
                    {{.campo = kPagadorHorario, .rotulo = "CNPJ/CPF Pagador", .pronto = caixaPagador},
                     {.campo = "NOME_PAGADOR", .rotulo = "", .colunas = 2, .pronto = Edt_NomePagadorHorario},
                     {.campo = "ID_MODAL", .rotulo = "ID Modal", .pronto = caixaModal}},
                    {{.campo = "CONTEUDO", .rotulo = "Conteúdo Carga", .pronto = DBCb_Carga3},
                     {.campo = "EMBALAGEM", .rotulo = "Tipo Embalagem", .pronto = DBCb_Embalagem3},
                     {.campo = "LOCAL_COLETA_COD_CNPJ_CPF", .rotulo = "Remetente", .pronto = caixaLocal}},
                    {{.campo = "LOCAL_COLETA", .rotulo = "Local de Coleta", .tipo = TipoCampo::Texto,
                      .nome = "dbedt_LocalColeta", .colunas = 2},
                     {.campo = "LOCAL_COLETA_CEP", .rotulo = "CEP", .nome = "dbEdtCepLocEnt", .largura = 9},
                     {.campo = "LOCAL_COLETA_FONE", .rotulo = "Telefone", .nome = "dbedt_FoneLocal", .largura = 14}},
                    {{.campo = "LOCAL_COLETA_ENDERECO_LOG", .rotulo = "Log.", .nome = "dbedt_LogLocal", .largura = 5},
                     {.campo = "LOCAL_COLETA_ENDERECO", .rotulo = "Endereço de Coleta", .nome = "dbedt_EnderecoLocal"},
                     {.campo = "LOCAL_COLETA_ENDERECO_NR", .rotulo = "Nr", .nome = "dbedt_NrLocal", .largura = 6},
                     {.campo = "LOCAL_COLETA_ENDERECO_COMPL", .rotulo = "Complemento", .nome = "dbedt_ComplLocal"}},
                    {{.campo = "LOCAL_COLETA_BAIRRO", .rotulo = "Bairro", .nome = "dbedt_BairroLocal"},
                     {.campo = kCidadeLocal, .rotulo = "Cidade", .colunas = 2, .pronto = cidade}},
                    {{.campo = "OBSERVACAO", .rotulo = "Observação", .tipo = TipoCampo::Memo,
                      .nome = "DBMemo_ObservacaoHorario", .colunas = 4}}},
         .soNaInclusao = {kHorario},
         .mestre = Semanas->ds,
         .outrasChavesMestre = {kSemana}},
        aba);
    // These controls were created before Horarios existed; from here on its data source is
    // available and they can be connected to it.
    for (DBRadioGroup* grupo : {ativo, pagador, emergencia})
        grupo->setDataSource(Horarios->ds);
    ativo->setDataField(QStringLiteral("ATIVO"));
    pagador->setDataField(QStringLiteral("PAGADOR"));
    emergencia->setDataField(QStringLiteral("EMERGENCIA"));
    DBCb_Carga3->bind(Horarios->ds, QStringLiteral("CONTEUDO"));
    DBCb_Embalagem3->bind(Horarios->ds, QStringLiteral("EMBALAGEM"));
    cgcPagador->bind(Horarios->ds, kPagadorHorario);
    cgcPagador->setMaxLength(14);
    localCnpj->bind(Horarios->ds, QStringLiteral("LOCAL_COLETA_COD_CNPJ_CPF"));
    localCnpj->setMaxLength(14);
    modal->bind(Horarios->ds, QStringLiteral("ID_MODAL"));
    // The id of the modal operation comes from the lookup, which can also blank it; it is not
    // typed.
    modal->setReadOnlyField(true);
    (new QVBoxLayout(aba))->addWidget(Horarios);

    // A new time starts at the current minute with a blank payer name; nothing else is preset.
    connect(Horarios->ds, &korv::ui::DataSource::stateChanged, this, [this] {
        // Qt calls the slots of a signal in the order they were connected. For a new row these
        // presets therefore run before the handler connected further down loads the content and
        // packaging lists.
        if (Horarios->Qry->state() == korv::db::DatasetState::Insert)
            Qry_HorarioNewRecord();
    });
    connect(Horarios->Qry, &Dataset::scrolled, this, [this] { Qry_HorarioAfterScroll(); });
    connect(Horarios->ds, &korv::ui::DataSource::stateChanged, this, [this] {
        const bool editando = Horarios->EmEdicao();
        // A change of state locks the place name again. It becomes free when LimpaLocalColetaAuto
        // finds that the place is no client.
        liberaNomeLocal(false);
        // Lists are refilled for editing, because recarrega may clear a field and needs a row that
        // can be written. Outside editing the row's payer and city are looked up again, which also
        // replaces texts left by a cancelled edit.
        if (editando)
            ExecutaAcao(this, [this] { CarregaConteudosAuto(NivelHorario); });
        else
            Qry_HorarioAfterScroll();
    });

    AoClicar(pesquisaPagador, this, [this] { SpeedButton2Click(); });
    AoSair(cgcPagador, this, [this] { dbedt_cgcPagadorExit(); });
    AoClicar(pesquisaModal, this, [this] { SB_PesqTranspClick(); });
    AoClicar(cadastroModal, this, [this] { SB_CadClienteDestClick(); });
    AoClicar(pesquisaLocal, this, [this] { sb_PesqClienteColClick(); });
    AoSair(localCnpj, this, [this] { LocColCNPJExit(); });
    // The edit was created by the list from its field description, so it is fetched by field name;
    // renaming the field there requires the same change here.
    AoSair(Horarios->Campos->edit(QStringLiteral("LOCAL_COLETA_CEP")), this, [this] { dbEdtCepLocEntExit(); });
    AoClicar(pesquisaCidade, this, [this] { sb_PesqCidadeColClick(); });
    AoSair(EdtCidade, this, [this] { EdtCidadeExit(); });
    DBCb_Carga1Change(Horarios->ds, NivelHorario);
}

// A content chosen while the level is edited refills its packagings (DBCb_Carga1Change).
void TFCadColetaAutomatica::DBCb_Carga1Change(korv::ui::DataSource* fonte, Nivel nivel)
{
    // The signal can come without a field, which is ignored. The name is compared without regard
    // to case, and changes to other fields do not reload the packagings.
    connect(fonte, &korv::ui::DataSource::dataChanged, this, [this, nivel](korv::db::Field* campo) {
        if (campo && campo->name().compare(QStringLiteral("CONTEUDO"), Qt::CaseInsensitive) == 0)
            ExecutaAcao(this, [this, nivel] { CarregaEmbalagensAuto(nivel); });
    });
}

void TFCadColetaAutomatica::Qry_HorarioNewRecord()
{
    // The seconds are literal zeros in the format: at 14:37:52 the new row gets 14:37:00.
    Horarios->Qry->fieldByName(kHorario).setAsString(QTime::currentTime().toString(QStringLiteral("HH:mm:00")));
    Edt_NomePagadorHorario->clear();
    EdtCidade->clear();
    EdtUF->clear();
}

// ---- Client and levels ------------------------------------------------------------------------

void TFCadColetaAutomatica::SB_PesqClienteClick()
{
    // The lists are loaded without a payer, and the packagings with content id 0, before the
    // client is known. They are narrowed to a payer when a level enters editing.
    for (QComboBox* combo : {static_cast<QComboBox*>(DBCb_Carga1), static_cast<QComboBox*>(DBCb_Carga3)})
        CarregaConteudoCliente(combo, DocumentoColeta, QString(), QString());
    for (QComboBox* combo : {static_cast<QComboBox*>(DBCb_Embalagem1), static_cast<QComboBox*>(DBCb_Embalagem3)})
        CarregaEmbalagemCliente(combo, DocumentoColeta, 0, QString(), QString());
    // An empty answer is passed on too and leaves the screen without a client.
    EscolheCliente(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed());
}

// Switches the whole screen to another client, or to none when the id is empty. The remembered
// weekday and time belong to the previous client and are dropped before the new model is opened.
void TFCadColetaAutomatica::EscolheCliente(const QString& cnpj)
{
    m_cliente = cnpj.trimmed();
    m_clienteModelo.clear();
    m_semana.clear();
    m_horario.clear();
    Edt_CodCliente->setText(m_cliente);
    Edt_NomeCliente->setText(nomeCliente(m_cliente));
    // Without a client the list of keys is empty instead of holding one blank key.
    Editor().abrePorChaves(m_cliente.isEmpty() ? QStringList{} : QStringList{m_cliente});
    // m_clienteModelo is set only when the client really has a model row, so that
    // FechaNiveisColetaAuto can tell a changed model from the same one.
    if (!m_cliente.isEmpty() && !Qry->isEmpty())
        m_clienteModelo = m_cliente;
    Edt_NomePagador->setText(m_cliente.isEmpty() ? QString() : nomeCliente(texto(*Qry, kPagadorModelo)));
    carregaCompetencias();
    mostraNivel(NivelModelo);
}

// The competences of the client's city, the model's own one selected.
void TFCadColetaAutomatica::carregaCompetencias()
{
    // The signals stay blocked to the end of the method, so neither the refill nor the selection
    // is announced as a choice by the user.
    const QSignalBlocker bloqueio(DBCb_SigCompetencia);
    DBCb_SigCompetencia->clear();
    if (m_cliente.isEmpty())
        return;
    // The client's id is passed twice: once to find the client's city and once as the last
    // argument of the database function.
    QueryPtr siglas = ExecutaSql(QStringLiteral("select sigla from dbo.getsigcompetenciacoleta(null, null, "
                                                "(select cod_cidade from dbo.cliente where codigo_cnpj_cpf = :c), :r)"),
                                 {m_cliente, m_cliente});
    for (; !siglas->eof(); siglas->next())
        DBCb_SigCompetencia->addItem(siglas->field(0).asString().trimmed());
    // A competence that is blank or not in the list normally gives -1, which leaves the combo
    // without a selection.
    DBCb_SigCompetencia->setCurrentIndex(DBCb_SigCompetencia->findText(texto(*Qry, QStringLiteral("SIG_COMPETENCIA_COLETA"))));
}

// The three level buttons follow the same order. The current keys must be noted first, because
// reopening the queries loses the row the user was on; the page is shown last, when its data is
// there.
void TFCadColetaAutomatica::btnModeloClick()
{
    FechaNiveisColetaAuto();
    AbreNivelColetaAuto(NivelModelo);
    mostraNivel(NivelModelo);
}

void TFCadColetaAutomatica::btnDiasSemanaClick()
{
    FechaNiveisColetaAuto();
    AbreNivelColetaAuto(NivelSemana);
    mostraNivel(NivelSemana);
}

void TFCadColetaAutomatica::btnHorariosClick()
{
    FechaNiveisColetaAuto();
    AbreNivelColetaAuto(NivelHorario);
    mostraNivel(NivelHorario);
}

// Closes no dataset: it remembers where the user stands, so that AbreNivelColetaAuto can return
// there. A key is kept only while the level above it is unchanged.
void TFCadColetaAutomatica::FechaNiveisColetaAuto()
{
    const QString modelo = texto(*Qry, kCliente);
    // Another model makes the remembered weekday and time meaningless, as they are keys below it.
    if (modelo != m_clienteModelo) {
        m_semana.clear();
        m_horario.clear();
    }
    m_clienteModelo = modelo;
    if (Semanas->Qry->isActive() && !Semanas->Qry->isEmpty()) {
        const QString semana = texto(*Semanas->Qry, kSemana);
        // Moving from one weekday to another drops the time remembered so far; the current row of
        // the times, if there is one, then supplies the new value below.
        if (semana != m_semana)
            m_horario.clear();
        m_semana = semana;
    }
    if (Horarios->Qry->isActive() && !Horarios->Qry->isEmpty())
        m_horario = texto(*Horarios->Qry, kHorario);
}

// Opens what the wanted level needs from the top down. For the times the weekdays are opened as
// well, since the weekday's row supplies the second key.
void TFCadColetaAutomatica::AbreNivelColetaAuto(Nivel nivel)
{
    if (nivel == NivelModelo) {
        Editor().abrePorChaves(m_cliente.isEmpty() ? QStringList{} : QStringList{m_cliente});
        return;
    }
    Semanas->Abre();
    // The weekday must be found before the times are opened, because they are read for the weekday
    // row that is current at that moment.
    if (!m_semana.isEmpty())
        Semanas->Qry->locate(kSemana, m_semana);
    if (nivel == NivelHorario) {
        Horarios->Abre();
        if (!m_horario.isEmpty())
            Horarios->Qry->locate(kHorario, m_horario);
        // The city edits are not bound to the row and would keep the text of an earlier one. texto
        // also answers empty when there are no times, so that case is covered.
        if (texto(*Horarios->Qry, kCidadeLocal).isEmpty()) {
            EdtCidade->clear();
            EdtUF->clear();
        }
    }
}

void TFCadColetaAutomatica::mostraNivel(Nivel nivel)
{
    m_nivel = nivel;
    // The level's value is the index here, in the names and in the buttons below, so the levels
    // must count 0, 1, 2 in the order model, weekday, time. A new level means extending both
    // arrays and the loop limit.
    PageControl->setCurrentIndex(nivel);
    static const QString nomes[] = {QStringLiteral("Modelo"), QStringLiteral("Semana"), QString::fromUtf8("Horário")};
    PnlNivel->setText(m_cliente.isEmpty() ? QString() : nomes[nivel]);
    const QPushButton* botoes[] = {btnModelo, btnDiasSemana, btnHorarios};
    for (int i = 0; i < 3; ++i) {
        QPalette cores = botoes[i]->palette();
        // A button that is off keeps the grey of its style.
        for (QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive})
            cores.setColor(grupo, QPalette::ButtonText,
                           i == nivel && !m_cliente.isEmpty() ? QColor(0x80, 0, 0) : QColor(Qt::black));
        const_cast<QPushButton*>(botoes[i])->setPalette(cores);
    }
    // Runs last because the buttons are set from m_nivel, assigned at the top.
    Botoes();
}

// The leading :: calls the free function on a dataset; the detail lists have an EmEdicao of their
// own.
bool TFCadColetaAutomatica::algumNivelEmEdicao() const
{
    return ::EmEdicao(*Qry) || Semanas->EmEdicao() || Horarios->EmEdicao();
}

// Each level's tool bar works only while its level is shown and has its key; editing any level
// locks the client lookup, the level buttons and Sair.
void TFCadColetaAutomatica::atualizaNiveis()
{
    const bool editando = algumNivelEmEdicao();
    // A chosen client is not enough: the weekdays and times hang on a model row, so their tool
    // bars stay off until one exists.
    const bool comModelo = !m_cliente.isEmpty() && Qry->isActive() && !Qry->isEmpty();
    SB_PesqCliente->setEnabled(!editando);
    Sair->setEnabled(!editando);
    btnModelo->setEnabled(!editando && !m_cliente.isEmpty());
    btnDiasSemana->setEnabled(!editando && !m_cliente.isEmpty());
    // The times are reached through the weekdays: the button is off on the model page, and needs
    // at least one weekday row to take the key from.
    btnHorarios->setEnabled(!editando && m_nivel != NivelModelo && comModelo && Semanas->Qry->isActive() &&
                            !Semanas->Qry->isEmpty());
    Semanas->ToolBar->setEnabled(m_nivel == NivelSemana && comModelo);
    Horarios->ToolBar->setEnabled(m_nivel == NivelHorario && comModelo && Semanas->Qry->isActive() &&
                                  !Semanas->Qry->isEmpty());
    // The grid is locked while its list is edited, so the user cannot move to another row in the
    // middle of a change.
    Semanas->Grade->setEnabled(!Semanas->EmEdicao());
    Horarios->Grade->setEnabled(!Horarios->EmEdicao());
}

void TFCadColetaAutomatica::Botoes()
{
    // The base class sets its buttons first and this method then switches some off; in the reverse
    // order the base could turn them on again.
    TFCadModel::Botoes();
    // The model's buttons need a client and the model level shown.
    if (m_cliente.isEmpty() || m_nivel != NivelModelo)
        DesabilitaBotoes({Incluir, Excluir, Gravar, Cancelar});
    // Skipped when the call comes before montaTela has created both lists, which atualizaNiveis
    // uses without a test.
    if (Semanas && Horarios)
        atualizaNiveis();
}

void TFCadColetaAutomatica::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The edit may not be there yet, hence the test. Without this line the base class could open
    // the group for typing when an edit starts.
    if (Edit(QStringLiteral("COD_GRUPOEMPRESA")))
        Edit(QStringLiteral("COD_GRUPOEMPRESA"))->setReadOnly(true);
}

// ---- Model ----------------------------------------------------------------------------------------

void TFCadColetaAutomatica::IncluirClick()
{
    if (m_cliente.isEmpty())
        return;
    // A row with a PAGADOR is taken as an existing model and is changed; a missing row or a blank
    // value starts a new one. New models get C there from Qry_ModeloAfterInsert, so the next click
    // on the button finds them as existing.
    if (!texto(*Qry, QStringLiteral("PAGADOR")).isEmpty()) {
        TFCadModel::AlterarClick();
    } else {
        TFCadModel::IncluirClick();
        Qry_ModeloAfterInsert();
        // The kit empties the screen's plain edits with a new record: the client stays shown.
        Edt_CodCliente->setText(m_cliente);
        Edt_NomeCliente->setText(nomeCliente(m_cliente));
        carregaCompetencias();
    }
    Edt_NomePagador->clear();
    // Comes after the base class has started the edit, since CarregaConteudosAuto returns at once
    // for a record that is not being edited.
    CarregaConteudosAuto(NivelModelo);
    if (QWidget* contato = Controle(QStringLiteral("CONTATO")))
        contato->setFocus();
    Botoes();
}

// A new model's defaults.
void TFCadColetaAutomatica::Qry_ModeloAfterInsert()
{
    // The codes are those of the radio groups: payer C is CIF, table A is "Aérea" and emergency N
    // is "Não". The key column is filled here too, because the client is chosen in the header and
    // not in a field of the model.
    const std::pair<const char*, QVariant> padroes[] = {
        {"COD_CNPJ_CPF", m_cliente}, {"PAGADOR", QStringLiteral("C")}, {"COD_GRUPOEMPRESA", GrupoEmpresaLogado},
        {"TIPO_TABELA", QStringLiteral("A")}, {"AVISTA", QStringLiteral("N")}, {"VOLUME_TOTAL", 0},
        {"PESO_TOTAL", 0}, {"ATIVO", QStringLiteral("S")}, {"EMERGENCIA", QStringLiteral("N")}};
    for (const auto& [campo, valor] : padroes)
        Qry->fieldByName(QString::fromLatin1(campo)).setValue(valor);
}

// The competence shown in the list stands for the model's when the row has none.
void TFCadColetaAutomatica::PreparaGravacaoModelo()
{
    korv::db::Field& competencia = Qry->fieldByName(QStringLiteral("SIG_COMPETENCIA_COLETA"));
    if (competencia.isNull() && !DBCb_SigCompetencia->currentText().trimmed().isEmpty())
        competencia.setAsString(DBCb_SigCompetencia->currentText().trimmed());
}

void TFCadColetaAutomatica::GravarClick()
{
    // The order matters: the record is brought up to date with the controls, the required fields
    // are checked, the competence is completed, and only then is the row saved.
    Qry->updateRecord();
    ExigeObrigatorios();
    PreparaGravacaoModelo();
    TFCadModel::GravarClick();
    m_clienteModelo = m_cliente;
    Edt_NomePagador->setText(nomeCliente(texto(*Qry, kPagadorModelo)));
    carregaCompetencias();
    // The weekdays come from the database and not from this screen, so they are read again once
    // the model is stored.
    Semanas->Abre();
    Botoes();
}

void TFCadColetaAutomatica::ExcluirClick()
{
    // A refused question leaves the model and the remembered keys as they are.
    if (!ExcluiComPergunta(QStringLiteral("- Confirma exclusão")))
        return;
    // The client stays chosen after its model is deleted. Opening by the same key shows the state
    // without the row, from which the button can start a new model.
    Editor().abrePorChaves({m_cliente});
    m_clienteModelo.clear();
    m_semana.clear();
    m_horario.clear();
    Edt_NomePagador->clear();
    Botoes();
}

void TFCadColetaAutomatica::CancelarClick()
{
    TFCadModel::CancelarClick();
    // The stored model is read again by key, so the values given up do not stay on the screen.
    Editor().abrePorChaves({m_cliente});
    Edt_NomePagador->clear();
    Botoes();
}

void TFCadColetaAutomatica::SairClick()
{
    // Sair is already disabled during an edit; the test also covers other ways of reaching this
    // method.
    if (algumNivelEmEdicao())
        return;
    // The lookups of this screen leave their answers in these shared registers. They are emptied
    // so that whoever opened the screen does not take a leftover for a result.
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    RetornoPesquisa3.clear();
    TFCadModel::SairClick();
}

// ---- Contents and packagings --------------------------------------------------------------------

void TFCadColetaAutomatica::CarregaConteudosAuto(Nivel nivel)
{
    const bool doModelo = nivel == NivelModelo;
    Dataset& registro = doModelo ? *Qry : *Horarios->Qry;
    // Both loaders work only on a record being edited, because recarrega clears a value that is no
    // longer offered, and browsing must not change a row.
    if (!::EmEdicao(registro))
        return;
    const QString pagador = registro.fieldByName(doModelo ? kPagadorModelo : kPagadorHorario).asString().trimmed();
    recarrega(doModelo ? DBCb_Carga1 : DBCb_Carga3, registro.fieldByName(QStringLiteral("CONTEUDO")),
              [&](QComboBox* combo) { CarregaConteudoCliente(combo, DocumentoColeta, pagador, QString()); });
    // The packagings depend on the content and therefore come second. If a new payer does not
    // offer the content, it has just been cleared and the packagings are loaded for content id 0.
    CarregaEmbalagensAuto(nivel);
}

void TFCadColetaAutomatica::CarregaEmbalagensAuto(Nivel nivel)
{
    const bool doModelo = nivel == NivelModelo;
    Dataset& registro = doModelo ? *Qry : *Horarios->Qry;
    if (!::EmEdicao(registro))
        return;
    const QString pagador = registro.fieldByName(doModelo ? kPagadorModelo : kPagadorHorario).asString().trimmed();
    const QString conteudo = registro.fieldByName(QStringLiteral("CONTEUDO")).asString().trimmed();
    // Id 0 stands for no content chosen, the same value SB_PesqClienteClick passes before a client
    // is known.
    const int idConteudo = conteudo.isEmpty() ? 0 : BuscaIdConteudo(conteudo);
    recarrega(doModelo ? DBCb_Embalagem1 : DBCb_Embalagem3, registro.fieldByName(QStringLiteral("EMBALAGEM")),
              [&](QComboBox* combo) { CarregaEmbalagemCliente(combo, DocumentoColeta, idConteudo, pagador, QString()); });
}

// ---- Payers and company group ---------------------------------------------------------------------

void TFCadColetaAutomatica::conferePagador(Dataset& registro, const QString& campo, QLineEdit* nome, QWidget* edit)
{
    // Shared by both levels: the field, the name edit and the edit to return to come from the
    // caller. A blank payer is accepted, while an id without a client is reported and cleared.
    const QString cnpj = registro.fieldByName(campo).asString().trimmed();
    if (cnpj.isEmpty()) {
        nome->clear();
    } else {
        const QString achado = nomeCliente(cnpj);
        nome->setText(achado);
        if (achado.isEmpty()) {
            MensagemSistema(this, QString::fromUtf8("Cliente não Encontrado."), MB_ICONWARNING);
            registro.fieldByName(campo).clear();
            // The focus returns to the edit only if it can take it; its page may be hidden or the
            // edit disabled by then.
            if (edit->isEnabled() && edit->isVisible())
                edit->setFocus();
        }
    }
    // Runs for a blank, a found and a rejected payer alike, since the lists depend on what is in
    // the field now. The level is told by comparing the record's address with the model's Qry.
    CarregaConteudosAuto(&registro == Qry ? NivelModelo : NivelHorario);
}

void TFCadColetaAutomatica::SpeedButton1Click()
{
    if (!::EmEdicao(*Qry))
        return;
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    if (cnpj.isEmpty()) {
        Edt_NomePagador->clear();
        return;
    }
    Qry->fieldByName(kPagadorModelo).setAsString(cnpj);
    // A payer picked in the lookup goes through the same check as one typed, which fills in the
    // name and reloads the lists.
    DBCGC_PagadorExit();
}

void TFCadColetaAutomatica::DBCGC_PagadorExit()
{
    if (!::EmEdicao(*Qry))
        return;
    // The edit is found by the object name given in montaModelo. The two names must stay equal,
    // because conferePagador uses the pointer without a test when it rejects an id.
    conferePagador(*Qry, kPagadorModelo, Edt_NomePagador, findChild<QWidget*>(QStringLiteral("DBCGC_Pagador")));
}

void TFCadColetaAutomatica::SpeedButton3Click()
{
    if (!::EmEdicao(*Qry))
        return;
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed();
    // toInt gives 0 for an empty or non-numeric answer, so "12" sets group 12 while a cancelled
    // lookup sets the group of the logged-in user.
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setAsInteger(codigo.toInt() > 0 ? codigo.toInt() : GrupoEmpresaLogado);
}

void TFCadColetaAutomatica::SpeedButton2Click()
{
    if (!Horarios->EmEdicao())
        return;
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    if (cnpj.isEmpty()) {
        Edt_NomePagadorHorario->clear();
        return;
    }
    Horarios->Qry->fieldByName(kPagadorHorario).setAsString(cnpj);
    dbedt_cgcPagadorExit();
}

void TFCadColetaAutomatica::dbedt_cgcPagadorExit()
{
    if (!Horarios->EmEdicao())
        return;
    // As for the model's payer, the object name must match the one given in montaHorario.
    conferePagador(*Horarios->Qry, kPagadorHorario, Edt_NomePagadorHorario,
                   findChild<QWidget*>(QStringLiteral("dbedt_cgcPagador")));
}

// ---- Time: operation modal and pick-up place ----------------------------------------------------

void TFCadColetaAutomatica::SB_PesqTranspClick()
{
    if (!Horarios->EmEdicao())
        return;
    const QString id = PesquisaOperacaoModalColeta(this).trimmed();
    // A cancelled lookup answers with an empty text, which becomes 0 and is stored as null:
    // cancelling removes the operation chosen before.
    Horarios->Qry->fieldByName(QStringLiteral("ID_MODAL")).setValue(id.toInt() > 0 ? QVariant(id.toInt()) : QVariant());
}

void TFCadColetaAutomatica::SB_CadClienteDestClick()
{
    if (!Horarios->EmEdicao())
        return;
    // The register is created by name, so this file does not depend on its class. A null result
    // means it is unavailable, and the user is told so.
    std::unique_ptr<QWidget> cadastro(korv::ui::FormRegistry::create(QStringLiteral("TFCadOperacaoModal")));
    if (!cadastro) {
        MensagemSistema(this, korv::ui::FormRegistry::unavailableMessage(QStringLiteral("TFCadOperacaoModal")),
                        MB_ICONWARNING);
        return;
    }
    // The unique_ptr owns the window. If closing it also deleted it, the pointer would free it a
    // second time at the end of the method.
    cadastro->setAttribute(Qt::WA_DeleteOnClose, false);
    korv::ui::DialogHost::execWidget(*cadastro);
}

void TFCadColetaAutomatica::sb_PesqClienteColClick()
{
    if (!Horarios->EmEdicao())
        return;
    Dataset& horario = *Horarios->Qry;
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    const bool escolhido = !cnpj.isEmpty();
    // When nothing is chosen the id, the name and the address become null; LocColCNPJExit then
    // sees the blank id, empties the rest of the place and frees its name for typing.
    horario.fieldByName(QStringLiteral("LOCAL_COLETA_COD_CNPJ_CPF")).setValue(escolhido ? QVariant(cnpj) : QVariant());
    // The lookup leaves the name and address in the second and third registers, which must be read
    // before another lookup overwrites them.
    horario.fieldByName(QStringLiteral("LOCAL_COLETA")).setValue(escolhido ? QVariant(RetornoPesquisa2.trimmed()) : QVariant());
    horario.fieldByName(QStringLiteral("LOCAL_COLETA_ENDERECO"))
        .setValue(escolhido ? QVariant(RetornoPesquisa3.trimmed()) : QVariant());
    LocColCNPJExit();
}

// Fills the pick-up place from a client's register. A blank id, no answer or the answer "NÃO"
// means that the place is no client, and the address is left to be typed.
void TFCadColetaAutomatica::LocColCNPJExit()
{
    if (!Horarios->EmEdicao())
        return;
    Dataset& horario = *Horarios->Qry;
    const QString cnpj = horario.fieldByName(QStringLiteral("LOCAL_COLETA_COD_CNPJ_CPF")).asString().trimmed();
    Dataset cliente(FDMDataBase->ADODatabase,
                    QStringLiteral("select retorna, retnome, retendlog, retendereco, retendnr, retendcompl, retbairro, "
                                   "retcidade, retestado, retcep, rettelefone1, rettelefone2, rettelefone3 "
                                   "from dbo.stored_fk_cliente_comp(:cnpj)"));
    cliente.setParamValues({cnpj});
    cliente.open();
    if (cnpj.isEmpty() || cliente.isEmpty() || texto(cliente, QStringLiteral("retorna")) == QString::fromUtf8("NÃO")) {
        LimpaLocalColetaAuto();
        return;
    }
    // The name now comes from the register, so it is closed to typing again.
    liberaNomeLocal(false);
    // Pairs of the row's field and the procedure's column. A column that is blank for the client
    // overwrites the field as well, so no part of an earlier address remains.
    const std::pair<const char*, const char*> copias[] = {
        {"LOCAL_COLETA", "retnome"},          {"LOCAL_COLETA_ENDERECO_LOG", "retendlog"},
        {"LOCAL_COLETA_ENDERECO", "retendereco"}, {"LOCAL_COLETA_ENDERECO_NR", "retendnr"},
        {"LOCAL_COLETA_ENDERECO_COMPL", "retendcompl"}, {"LOCAL_COLETA_BAIRRO", "retbairro"},
        {"LOCAL_COLETA_CEP", "retcep"}};
    for (const auto& [campo, retorno] : copias)
        horario.fieldByName(QString::fromLatin1(campo)).setAsString(texto(cliente, QString::fromLatin1(retorno)));
    EdtCidade->setText(texto(cliente, QStringLiteral("retcidade")));
    EdtUF->setText(texto(cliente, QStringLiteral("retestado")));
    korv::db::Field& fone = horario.fieldByName(QStringLiteral("LOCAL_COLETA_FONE"));
    // A phone already in the row is kept. Otherwise the first of the three that is not blank is
    // taken: with the first blank and the second filled, the second is used and the third is not
    // looked at.
    if (fone.asString().trimmed().isEmpty())
        for (const char* telefone : {"rettelefone1", "rettelefone2", "rettelefone3"})
            if (!texto(cliente, QString::fromLatin1(telefone)).isEmpty()) {
                fone.setAsString(texto(cliente, QString::fromLatin1(telefone)));
                break;
            }
    // The procedure gives the city as text while the row stores its code; this call finds the code
    // from the two edits just filled.
    EdtCidadeExit();
}

// A place that is no client: its address is typed, the place name too.
void TFCadColetaAutomatica::LimpaLocalColetaAuto()
{
    Dataset& horario = *Horarios->Qry;
    for (const char* campo : {"LOCAL_COLETA", "LOCAL_COLETA_ENDERECO", "LOCAL_COLETA_ENDERECO_LOG",
                              "LOCAL_COLETA_ENDERECO_NR", "LOCAL_COLETA_ENDERECO_COMPL", "LOCAL_COLETA_FONE",
                              "LOCAL_COLETA_BAIRRO", "LOCAL_COLETA_CEP"})
        horario.fieldByName(QString::fromLatin1(campo)).clear();
    EdtCidade->clear();
    EdtUF->clear();
    // Comes last, as it also moves the focus to the place name, where the typing starts.
    liberaNomeLocal(true);
}

// Opens or closes the place name for typing. When closed it also leaves the Tab order, so the user
// passes over it.
void TFCadColetaAutomatica::liberaNomeLocal(bool livre)
{
    if (auto* nome = Horarios->Campos->edit(QStringLiteral("LOCAL_COLETA"))) {
        nome->setReadOnlyField(!livre);
        nome->setFocusPolicy(livre ? Qt::StrongFocus : Qt::NoFocus);
        // The focus moves only when the field is being opened and is on screen, so locking it on a
        // state change does not disturb the user's position.
        if (livre && nome->isVisible())
            nome->setFocus();
    }
}

void TFCadColetaAutomatica::dbEdtCepLocEntExit()
{
    if (!Horarios->EmEdicao())
        return;
    Dataset& horario = *Horarios->Qry;
    const QString cep = horario.fieldByName(QStringLiteral("LOCAL_COLETA_CEP")).asString().trimmed();
    EnderecoCEP achado;
    // A blank or unknown CEP leaves the address as typed, so a place without a listed CEP can
    // still be entered.
    if (cep.isEmpty() || !BuscaCEP(cep, achado))
        return;
    horario.fieldByName(QStringLiteral("LOCAL_COLETA_ENDERECO_LOG")).setAsString(achado.logAbrev);
    horario.fieldByName(QStringLiteral("LOCAL_COLETA_ENDERECO")).setAsString(achado.endereco);
    horario.fieldByName(QStringLiteral("LOCAL_COLETA_BAIRRO")).setAsString(achado.bairro);
    // A code of 0 means that no city code was found and is stored as null, not as a number.
    horario.fieldByName(kCidadeLocal).setValue(achado.codCidade > 0 ? QVariant(achado.codCidade) : QVariant());
    EdtCidade->setText(achado.cidade);
    EdtUF->setText(achado.uf);
    // The city found by CEP is checked by name and state like a typed one; the code from that
    // check replaces the one just set. With a blank city name the check returns at once and the
    // code above stands.
    EdtCidadeExit();
}

void TFCadColetaAutomatica::sb_PesqCidadeColClick()
{
    if (!Horarios->EmEdicao())
        return;
    QString codigo;
    {
        // The restriction exists only when a state has been entered, and it is destroyed at the
        // end of this block, right after the lookup. With SP in the state edit the lookup is
        // opened under SIG_ESTADO = SP.
        std::optional<RestringePesquisa> doEstado;
        if (!EdtUF->text().trimmed().isEmpty())
            doEstado.emplace(QStringLiteral("SIG_ESTADO"), EdtUF->text().trimmed().toUpper());
        codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).trimmed();
    }
    // A cancelled lookup gives 0 and blanks the city, the state and the code together, so the
    // texts and the code continue to agree.
    const bool escolhida = codigo.toInt() > 0;
    EdtCidade->setText(escolhida ? RetornoPesquisa2.trimmed() : QString());
    EdtUF->setText(escolhida ? RetornoPesquisa3.trimmed() : QString());
    Horarios->Qry->fieldByName(kCidadeLocal).setValue(escolhida ? QVariant(codigo.toInt()) : QVariant());
}

// Turns the typed city and state into the code the row stores. It also ends the lookups by client
// and by CEP, so that these three ways of entering a city go through one check.
void TFCadColetaAutomatica::EdtCidadeExit()
{
    if (!Horarios->EmEdicao() || EdtCidade->text().trimmed().isEmpty())
        return;
    QueryPtr cidade = ExecutaSql(QStringLiteral("select retorna, retcodigo from dbo.stored_fk_cidade('IA', :c, :uf, 0, :cli)"),
                                 {EdtCidade->text().trimmed(), EdtUF->text().trimmed(), m_cliente});
    korv::db::Field& codigo = Horarios->Qry->fieldByName(kCidadeLocal);
    // The first column answers whether the city exists and the second carries its code, which is
    // read only after this test.
    if (cidade->isEmpty() || cidade->field(0).asString().trimmed() == QString::fromUtf8("NÃO")) {
        MensagemSistema(this, QStringLiteral("Cidade não Localizada!"), MB_ICONWARNING);
        // The code goes together with the name, so the row does not keep the code of another city.
        // The state stays as typed, ready for a new try.
        codigo.clear();
        EdtCidade->clear();
        EdtCidade->setFocus();
        return;
    }
    codigo.setAsInteger(cidade->field(1).asInteger());
}

void TFCadColetaAutomatica::Qry_HorarioAfterScroll()
{
    const Dataset& horario = *Horarios->Qry;
    // During an edit the handlers of the edits look after these texts, and reloading them from the
    // row would overwrite what the user is typing.
    if (!horario.isActive() || horario.isEmpty() || Horarios->EmEdicao())
        return;
    const QString pagador = texto(horario, kPagadorHorario);
    if (pagador.isEmpty())
        return;
    Edt_NomePagadorHorario->setText(nomeCliente(pagador));
    const QString codigo = texto(horario, kCidadeLocal);
    if (codigo.isEmpty()) {
        EdtCidade->clear();
        EdtUF->clear();
        return;
    }
    // The reverse of EdtCidadeExit: the stored code gives the name and state to show. A code
    // without a city leaves both edits blank.
    QueryPtr cidade = ExecutaSql(QStringLiteral("select descricao, sig_estado from dbo.cidade where codigo = :c"),
                                 {codigo.toInt()});
    EdtCidade->setText(cidade->isEmpty() ? QString() : cidade->field(0).asString().trimmed());
    EdtUF->setText(cidade->isEmpty() ? QString() : cidade->field(1).asString().trimmed());
}
