/*
 * Runs the registration screen for confrete rules on top of TFCadModel, with a second, independent
 * editor for the route exceptions kept under a rule's defined service. The rule lives in the
 * dataset Qry; its signals drive atualizaDescricoes, which fills the description boxes, and
 * atualizaExcecoes, which decides what the exceptions group shows and allows. The exceptions are
 * listed by Qry_Excecoes, which abreExcecoes reopens when the defined service changes, and are
 * written by StoredExcecao or a workbook import. Two members tie this together: m_servicoExcecoes
 * remembers which service is listed, and m_mantemCaixas stops a reload from overwriting the typed
 * boxes. Lookups write into the rule while it is being edited, or straight into the exception's
 * boxes.
 */
#include "tariffs/UCadConfreteServico.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Look.h"

using korv::db::DatasetState;

namespace {

// The exceptions of a defined service, as the grid lists them.
const char* const kSqlExcecoesConfrete =
    "select e.sig_origem, e.sig_destino, e.id_servico, s.ds_servico, e.via, e.criterio_inverso "
    "from dbo.confrete_servico_excecao e join dbo.servico s on s.id_servico = e.id_servico "
    "where e.id_servico_confrete = :id_servico_confrete "
    "order by e.sig_origem, e.sig_destino, e.via nulls first";

// The workbook of "Importar": its columns, in the order of the template's first row.
LayoutImportacao layoutExcecoesConfrete(int servicoDefinido)
{
    // The workbook has no column for the defined service, so it travels in argumentos and applies
    // to the whole import.
    return {.nome = QStringLiteral("CONFRETE_SERVICO_EXCECAO"),
            .tabelaReal = QStringLiteral("dbo.confrete_servico_excecao"),
            .colunas = {QStringLiteral("SIG_ORIGEM"), QStringLiteral("SIG_DESTINO"), QStringLiteral("VIA"),
                        QStringLiteral("ID_SERVICO"), QStringLiteral("CRITERIO_INVERSO")},
            .argumentos = {servicoDefinido}};
}

const QString kMsgExcecaoIncompleta = QStringLiteral("Informe a Origem, o Destino e o Serviço!");
const QString kMsgSemServicoDefinido = QStringLiteral("Informe o Serviço Definido da regra antes das exceções.");

}  // namespace

// montaTela has to come first: HabilitaCampos, the signal handlers and the closing
// atualizaExcecoes use controls and datasets that exist only after it. The last call puts the
// exceptions group in the state that matches the rule dataset, whatever FormCreate left there.
TFCadConfreteServico::TFCadConfreteServico(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tarifa",
            .nivel3 = "Serviços",
            .nivel4 = "Cadastro de Confrete x Serviços",
            .paramRetorno1 = "@RET_ID_CONFRETE_SERVICO"});
    FormCreate();
    atualizaExcecoes();
}

TFCadConfreteServico::~TFCadConfreteServico() = default;

// ---- Layout ---------------------------------------------------------------------------------

void TFCadConfreteServico::montaTela()
{
    setObjectName(QStringLiteral("FCadConfreteServico"));
    setWindowTitle(QStringLiteral("Cadastro de Confrete x Serviços"));
    Qry->setSql(QStringLiteral("select r.* from dbo.confrete_servico r where r.id_confrete_servico = :id_confrete_servico"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CONFRETE_SERVICO"));
    StoredExcecao = new korv::db::StoredProc(this);
    StoredExcecao->setObjectName(QStringLiteral("StoredExcecao"));
    // Both the procedure and the exceptions query work on the rule's own connection.
    StoredExcecao->setConnection(Qry->connection());
    StoredExcecao->setProcedureName(QStringLiteral("STORED_IAE_CONFRETE_SERVICO_EXCECAO"));
    // Created before montaExcecoes, which hands this dataset to the grid.
    Qry_Excecoes = new korv::db::Dataset(Qry->connection(), QString::fromLatin1(kSqlExcecoesConfrete), this);
    Qry_Excecoes->setObjectName(QStringLiteral("Qry_Excecoes"));
    EscondeSair(this);

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(montaRegra());
    layout->addWidget(montaExcecoes(), 1);

    // Connected after both halves of the screen are built, since the handlers touch their
    // controls. A state change alone affects what may be altered in the exceptions, so the
    // descriptions are not queried again for it.
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this] { atualizaExcecoes(); });
    connect(Qry, &korv::db::Dataset::dataSetChanged, this, [this] {
        atualizaDescricoes();
        atualizaExcecoes();
    });
    // This handler refreshes the descriptions but not the exceptions; pesquisaServicoDoCampo
    // therefore calls atualizaExcecoes itself after changing a service.
    connect(Qry, &korv::db::Dataset::dataChanged, this, [this] { atualizaDescricoes(); });
    // Moving the row and reloading the set both change the current exception, so both lead to the
    // boxes being filled again.
    connect(Qry_Excecoes, &korv::db::Dataset::scrolled, this, [this] { DBGridExcecoesScroll(); });
    connect(Qry_Excecoes, &korv::db::Dataset::dataSetChanged, this, [this] { DBGridExcecoesScroll(); });
    // The exceptions are changed by whoever may change the rules.
    Alterar->installEventFilter(this);
}

// Builds the part of the screen that HabilitaCampos turns on and off. Everything here hangs under
// PainelRegra, which keeps the exceptions group out of that switch.
QWidget* TFCadConfreteServico::montaRegra()
{
    PainelRegra = new QWidget(Painel);
    PainelRegra->setObjectName(QStringLiteral("PainelRegra"));

    RG_TipoTarifa = new korv::ui::DBRadioGroup(QStringLiteral("Tipo de Tarifa"), PainelRegra);
    RG_TipoTarifa->setObjectName(QStringLiteral("RG_TipoTarifa"));
    // Captions and stored values pair up by position, so the two lists must keep the same order
    // and length: choosing "Expressa", the second caption, stores "X", the second value.
    RG_TipoTarifa->setItems({QStringLiteral("Geral"), QStringLiteral("Expressa"), QStringLiteral("Específica")},
                            {QStringLiteral("G"), QStringLiteral("X"), QStringLiteral("E")});
    RG_TipoTarifa->bind(ds, QStringLiteral("TP_TARIFA_CIA"));
    RG_TipoFrete = new korv::ui::DBRadioGroup(QStringLiteral("Tipo de Frete"), PainelRegra);
    RG_TipoFrete->setObjectName(QStringLiteral("RG_TipoFrete"));
    RG_TipoFrete->setItems({QStringLiteral("Origem"), QStringLiteral("Destino"), QStringLiteral("Terceiro")},
                           {QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("T")});
    RG_TipoFrete->bind(ds, QStringLiteral("TP_FRETE"));

    // The two radio groups must exist by now, as they are passed in ready-made. The
    // campoComDescricao calls inside the list also have a side effect: each sets the Edt_Ds member
    // it receives. The defined service, unlike the carrier group and the auxiliary service, is not
    // marked obligatory, so the rest of the screen has to cope with a rule that has none.
    DeclaraCampos(
        {
            {{.campo = "ID_CONFRETE_SERVICO", .rotulo = "Código", .tipo = TipoCampo::Leitura,
              .nome = "DbEdt_IdConfreteServico", .largura = 8}},
            {{.campo = "ID_GRUPOTRANSPORTADORA", .rotulo = "Grupo de Transportadora", .obrigatorio = true,
              .colunas = 3,
              .pronto = campoComDescricao(PainelRegra, QStringLiteral("ID_GRUPOTRANSPORTADORA"),
                                          QStringLiteral("GrupoTransportadora"), Edt_DsGrupoTransportadora,
                                          QStringLiteral("Pesquisa de Grupo de Transportadora"),
                                          &TFCadConfreteServico::PesquisaGrupoTransportadora)}},
            {{.campo = "TP_TARIFA_CIA", .pronto = RG_TipoTarifa},
             {.campo = "TP_FRETE", .pronto = RG_TipoFrete},
             {.campo = "TP_EMERGENCIA", .rotulo = "Emergência", .tipo = TipoCampo::Marca,
              .nome = "DBCk_TP_EMERGENCIA"}},
            {{.campo = "ID_SERVICO_AUX", .rotulo = "Serviço Auxiliar", .obrigatorio = true, .colunas = 3,
              .pronto = campoComDescricao(PainelRegra, QStringLiteral("ID_SERVICO_AUX"), QStringLiteral("ServicoAux"),
                                          Edt_DsServicoAux, QStringLiteral("Pesquisa de serviços"),
                                          &TFCadConfreteServico::PesquisaServicoAux)}},
            {{.campo = "ID_SERVICO", .rotulo = "Serviço Definido", .colunas = 3,
              .pronto = campoComDescricao(PainelRegra, QStringLiteral("ID_SERVICO"), QStringLiteral("Servico"),
                                          Edt_DsServico, QStringLiteral("Pesquisa de serviços"),
                                          &TFCadConfreteServico::PesquisaServicoDefinido)}},
        },
        PainelRegra);
    return PainelRegra;
}

// A key of the rule, read-only, with its description and its lookup button.
QWidget* TFCadConfreteServico::campoComDescricao(QWidget* pai, const QString& campo, const QString& sufixo,
                                                 QLineEdit*& descricao, const QString& dica,
                                                 void (TFCadConfreteServico::*pesquisa)())
{
    // The suffix names all four widgets: "ServicoAux" gives Pnl_ServicoAux, DbEdt_IdServicoAux,
    // Edt_DsServicoAux and SB_PesqServicoAux.
    auto* caixa = new QWidget(pai);
    caixa->setObjectName(QStringLiteral("Pnl_") + sufixo);
    auto* fila = new QHBoxLayout(caixa);
    fila->setContentsMargins(0, 0, 0, 0);
    auto* id = CriaDBEdit(caixa, ds, QStringLiteral("DbEdt_Id") + sufixo, campo);
    // The key cannot be typed; it is changed through the lookup button, whose handler also brings
    // the description up to date.
    id->setReadOnly(true);
    id->setMaximumWidth(60);
    fila->addWidget(id);
    // descricao is a reference to the caller's member, so this assignment is what sets
    // Edt_DsServico and its siblings. atualizaDescricoes relies on them being set.
    descricao = new QLineEdit(caixa);
    descricao->setObjectName(QStringLiteral("Edt_Ds") + sufixo);
    descricao->setReadOnly(true);
    descricao->setFocusPolicy(Qt::NoFocus);
    fila->addWidget(descricao, 1);
    QAbstractButton* botao = CriaBotaoPesquisa(caixa, QStringLiteral("SB_Pesq") + sufixo, dica);
    fila->addWidget(botao);
    // The member pointer is captured by value, because the parameter is gone by the time the
    // button is clicked.
    AoClicar(botao, this, [this, pesquisa] { (this->*pesquisa)(); });
    return caixa;
}

// Lays out one row of boxes and buttons above the grid. The boxes are plain edits, not bound to
// Qry_Excecoes: DBGridExcecoesScroll copies the grid's row into them and gravaExcecao reads them
// back.
QWidget* TFCadConfreteServico::montaExcecoes()
{
    GB_Excecoes = new QGroupBox(QStringLiteral("Cadastro de Exceções"), Painel);
    GB_Excecoes->setObjectName(QStringLiteral("GB_Excecoes"));
    auto* layout = new QVBoxLayout(GB_Excecoes);
    auto* fila = new QHBoxLayout();
    layout->addLayout(fila);
    Edt_SigOrigem = caixaComPesquisa(GB_Excecoes, fila, QStringLiteral("Sigla Origem"), QStringLiteral("Edt_SigOrigem"),
                                     QStringLiteral("SB_PesqSigOrigem"), 50, &TFCadConfreteServico::PesquisaSiglaOrigem);
    Edt_SigDestino = caixaComPesquisa(GB_Excecoes, fila, QStringLiteral("Sigla Destino"),
                                      QStringLiteral("Edt_SigDestino"), QStringLiteral("SB_PesqSigDestino"), 50,
                                      &TFCadConfreteServico::PesquisaSiglaDestino);
    Edt_IdServicoExcecao = caixaComPesquisa(GB_Excecoes, fila, QStringLiteral("ID Serviço"),
                                            QStringLiteral("Edt_IdServicoExcecao"),
                                            QStringLiteral("SB_PesqServicoExcecao"), 70,
                                            &TFCadConfreteServico::PesquisaServicoExcecao);
    Edt_Via = caixaComPesquisa(GB_Excecoes, fila, QStringLiteral("Via"), QStringLiteral("Edt_Via"),
                               QStringLiteral("SB_PesqVia"), 50, &TFCadConfreteServico::PesquisaVia);
    Ck_CriterioInverso = new QCheckBox(QStringLiteral("Aplicar Critério Inverso"), GB_Excecoes);
    Ck_CriterioInverso->setObjectName(QStringLiteral("Ck_CriterioInverso"));
    fila->addWidget(Ck_CriterioInverso);

    // Adds a button to the row and wires it to a member handler. The inner lambda copies handler,
    // so it stays valid after this function returns.
    auto botao = [this, fila](const QString& nome, const QString& legenda, const QString& dica,
                              void (TFCadConfreteServico::*handler)()) {
        auto* b = new QPushButton(legenda, GB_Excecoes);
        b->setObjectName(nome);
        b->setToolTip(dica);
        fila->addWidget(b);
        AoClicar(b, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    BtnIncluirExcecao = botao(QStringLiteral("BtnIncluirExcecao"), QStringLiteral("Incluir"),
                              QStringLiteral("Incluir exceção"), &TFCadConfreteServico::IncluirExcecaoClick);
    BtnExcluirExcecao = botao(QStringLiteral("BtnExcluirExcecao"), QStringLiteral("Excluir"),
                              QStringLiteral("Excluir exceção"), &TFCadConfreteServico::ExcluirExcecaoClick);
    Importar = botao(QStringLiteral("Importar"), QStringLiteral("Importar"), QStringLiteral("Importar Tarifas"),
                     &TFCadConfreteServico::ImportarClick);
    fila->addStretch(1);

    DBGridExcecoes = CriaGradeLista(GB_Excecoes, QStringLiteral("DBGridExcecoes"), Qry_Excecoes,
                                    {{.fieldName = QStringLiteral("SIG_ORIGEM"), .title = QStringLiteral("Sigla Origem")},
                                     {.fieldName = QStringLiteral("SIG_DESTINO"), .title = QStringLiteral("Sigla Destino")},
                                     {.fieldName = QStringLiteral("ID_SERVICO"), .title = QStringLiteral("ID Serviço")},
                                     {.fieldName = QStringLiteral("DS_SERVICO"), .title = QStringLiteral("Serviço")},
                                     {.fieldName = QStringLiteral("VIA"), .title = QStringLiteral("Via")},
                                     {.fieldName = QStringLiteral("CRITERIO_INVERSO"),
                                      .title = QStringLiteral("Critério Inverso")}});
    layout->addWidget(DBGridExcecoes, 1);
    return GB_Excecoes;
}

// A box of the exception with its caption and its lookup button, in the row of boxes.
QLineEdit* TFCadConfreteServico::caixaComPesquisa(QWidget* pai, QHBoxLayout* fila, const QString& rotulo,
                                                  const QString& nome, const QString& botao, int largura,
                                                  void (TFCadConfreteServico::*pesquisa)())
{
    // Unlike the keys of the rule, these boxes accept typing; the lookup is an alternative way to
    // fill them. The edit is returned so that the caller can keep it in its member.
    fila->addWidget(new QLabel(rotulo, pai));
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setMaximumWidth(largura);
    MaiusculasAoDigitar(edit);
    fila->addWidget(edit);
    QAbstractButton* b = CriaBotaoPesquisa(pai, botao, rotulo);
    fila->addWidget(b);
    AoClicar(b, this, [this, pesquisa] { (this->*pesquisa)(); });
    return edit;
}

// Called to open or lock the rule's fields. The exceptions are recomputed from the dataset's state
// instead of taking habilitado, because they are open to change exactly when the rule is not being
// edited.
void TFCadConfreteServico::HabilitaCampos(bool habilitado)
{
    // The exceptions follow the rule shown, not the rule's edit.
    HabilitaControles(PainelRegra, habilitado);
    atualizaExcecoes();
}

bool TFCadConfreteServico::eventFilter(QObject* objeto, QEvent* evento)
{
    // atualizaExcecoes reads whether Alterar is enabled, and that can change without any signal
    // from Qry. It never enables or disables Alterar itself, so this does not loop. The event is
    // not consumed; the base class still decides the result.
    if (objeto == Alterar && evento->type() == QEvent::EnabledChange)
        atualizaExcecoes();
    return TFCadModel::eventFilter(objeto, evento);
}

// ---- The rule -------------------------------------------------------------------------------

void TFCadConfreteServico::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The defaults are written only if the base class really started an insertion; in another
    // state they would land on an existing rule or on no record.
    if (Qry->state() != DatasetState::Insert)
        return;
    // A new rule starts without the emergency mark, as "Geral" (G) and with the freight on
    // "Origem" (C), matching the value lists given to the radio groups.
    Qry->fieldByName(QStringLiteral("TP_EMERGENCIA")).setValue(false);
    Qry->fieldByName(QStringLiteral("TP_TARIFA_CIA")).setValue(QStringLiteral("G"));
    Qry->fieldByName(QStringLiteral("TP_FRETE")).setValue(QStringLiteral("C"));
}

void TFCadConfreteServico::PesquisarClick()
{
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de Cadastro de Confrete x Serviços");
    config.tabela = QStringLiteral("VIEW_PESQUISA_CONFRETE_SERVICO");
    config.colunas = QStringLiteral("ID_CONFRETE_SERVICO,DS_SERVICO,ID_SERVICO,DESCRICAO,ID_GRUPOTRANSPORTADORA,"
                                    "DS_SERVICO_AUXILIAR,ID_SERVICO_AUX,TP_TARIFA_CIA, TP_FRETE, TP_EMERGENCIA");
    // These three fields and the three captions given to DefineEditsVisiveis below follow the same
    // order, so a change to one list needs the same change in the other.
    config.campos = QStringLiteral("ID_GRUPOTRANSPORTADORA,ID_SERVICO_AUX,ID_SERVICO");
    config.campoChave = QStringLiteral("ID_CONFRETE_SERVICO");
    config.camposFiltro = {QStringLiteral("CD_CNPJ_CPF")};
    config.ordem = QStringLiteral("DESCRICAO,DS_SERVICO_AUXILIAR,DS_SERVICO");
    config.retornos[0] = QStringLiteral("ID_CONFRETE_SERVICO");

    // Clears the shared return values first, so that an id left by an earlier search is not taken
    // for the choice of this one.
    LimpaRetornoPesquisa(1, 4);
    TFPesqComplexa* dialogo = nullptr;
    {
        // The busy cursor lasts for this block, while the dialog is created; it is gone before the
        // dialog is shown to the user.
        korv::ui::BusyCursor ampulheta;
        dialogo = TFPesqComplexa::CriaPesqComplexa(this, config);
        dialogo->DefineEditsVisiveis({QStringLiteral("Código Grupo Transportadora"),
                                      QStringLiteral("Código do Serviço Auxiliar"), QStringLiteral("Código do Serviço")});
        // The rules of the hub's client only; the filter itself is not shown.
        dialogo->edtFiltro1()->setText(m_contexto ? m_contexto->Cnpj() : QString());
    }
    MostraFormulario(dialogo, true);
    // RetornoPesquisa1 carries the column named in retornos[0]. When it is empty the rule on
    // screen stays as it is, but the buttons are refreshed in both cases.
    const QString id = RetornoPesquisa1.trimmed();
    if (!id.isEmpty())
        Editor().abrePorChaves({id});
    Botoes();
}

void TFCadConfreteServico::PesquisaGrupoTransportadora()
{
    // Outside an edit or insertion the lookup does nothing, since its result is written into the
    // current record.
    if (!EmEdicao(*Qry))
        return;
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Grupo de Transportadora");
    pesquisa.config.tabela = QStringLiteral("VIEW_PESQUISA_GRUPO_TRANSPORTADORA");
    pesquisa.config.colunas = QStringLiteral("DESCRICAO,ID_GRUPOTRANSPORTADORA,SIGLA,NOME");
    pesquisa.config.campos = QStringLiteral("DESCRICAO,ID_GRUPOTRANSPORTADORA,SIGLA");
    pesquisa.config.campoChave = QStringLiteral("ID_GRUPOTRANSPORTADORA");
    pesquisa.config.ordem = QStringLiteral("DESCRICAO,SIGLA");
    // The key is listed first because the first return is the value stored in the field; the
    // description is then read from the database by atualizaDescricoes.
    pesquisa.config.retornos = {QStringLiteral("ID_GRUPOTRANSPORTADORA"), QStringLiteral("DESCRICAO")};
    pesquisa.rotulos = {QStringLiteral("Desc. Grupo Trans."), QStringLiteral("Código Grupo Trans."),
                        QStringLiteral("Sigla Transp.")};
    GravaRetorno(*Qry, QStringLiteral("ID_GRUPOTRANSPORTADORA"), AbrePesquisaConfiguravel(this, pesquisa));
    atualizaDescricoes();
}

void TFCadConfreteServico::PesquisaServicoAux()
{
    pesquisaServicoDoCampo(QStringLiteral("ID_SERVICO_AUX"), Edt_DsServicoAux);
}

void TFCadConfreteServico::PesquisaServicoDefinido()
{
    pesquisaServicoDoCampo(QStringLiteral("ID_SERVICO"), Edt_DsServico);
}

// Shared by the auxiliary and the defined service, which differ in the field written and the box
// that shows its description.
void TFCadConfreteServico::pesquisaServicoDoCampo(const QString& campo, QLineEdit* descricao)
{
    if (!EmEdicao(*Qry))
        return;
    GravaRetorno(*Qry, campo,
                 PesquisaServicosCliente(this, m_contexto, {QStringLiteral("ID_SERVICO"), QStringLiteral("DS_SERVICO")},
                                         false));
    // The description comes from the second column requested from the search, which saves a query.
    // If the field ended up empty, the box is cleared rather than given a leftover text.
    descricao->setText(CampoVazio(*Qry, campo) ? QString() : RetornoPesquisa2);
    // If the defined service was the one changed, the list moves to the new service at once,
    // before the rule is saved. For the auxiliary service abreExcecoes finds nothing to do.
    atualizaExcecoes();
}

// Brings the three description boxes in line with the record's current keys. It runs on every data
// change of the rule and costs one query per filled key, three at most.
void TFCadConfreteServico::atualizaDescricoes()
{
    struct Descricao {
        const char* campo;
        const char* sql;
        QLineEdit* caixa;
    };
    // Each statement takes exactly one integer parameter and returns one text, which is what the
    // loop below supplies and expects; a new entry must keep that shape.
    const Descricao descricoes[] = {
        {"ID_GRUPOTRANSPORTADORA",
         "select descricao from dbo.grupo_transportadora where id_grupotransportadora = :id_grupotransportadora",
         Edt_DsGrupoTransportadora},
        {"ID_SERVICO_AUX", "select ds_servico from dbo.servico where id_servico = :id_servico", Edt_DsServicoAux},
        {"ID_SERVICO", "select ds_servico from dbo.servico where id_servico = :id_servico", Edt_DsServico},
    };
    for (const Descricao& d : descricoes) {
        const QString valor = CampoAtual(*Qry, QString::fromLatin1(d.campo)).trimmed();
        // An empty key clears its box without a query, so the description of the previous rule
        // does not linger.
        if (valor.isEmpty()) {
            d.caixa->clear();
            continue;
        }
        const korv::db::Variant texto = Qry->connection()->queryValue(QString::fromLatin1(d.sql), {valor.toInt()});
        d.caixa->setText(korv::db::isNullValue(texto) ? QString() : korv::db::valueToString(texto));
    }
}

// ---- The exceptions -------------------------------------------------------------------------

int TFCadConfreteServico::ServicoDefinido() const
{
    // Empty text converts to 0, and 0 means "no defined service" throughout this class.
    return CampoAtual(*Qry, QStringLiteral("ID_SERVICO")).trimmed().toInt();
}

// The group is open while a rule is shown and lists the exceptions of its defined service; they
// are changed only while the rule itself is not, by an operator who may change rules.
void TFCadConfreteServico::atualizaExcecoes()
{
    // With no rule shown the whole group is disabled and its list closed. While a rule is being
    // edited or inserted the group stays enabled, so the list can still be read, but the three
    // buttons are off.
    const bool comRegra = Qry->isActive() && !Qry->isEmpty();
    GB_Excecoes->setEnabled(comRegra);
    const bool altera = comRegra && Qry->state() == DatasetState::Browse && Alterar->isEnabled();
    for (QAbstractButton* botao : {BtnIncluirExcecao, BtnExcluirExcecao, Importar})
        botao->setEnabled(altera);
    abreExcecoes(comRegra ? ServicoDefinido() : 0);
}

void TFCadConfreteServico::abreExcecoes(int servico)
{
    // Nothing is done when the list already matches. With service 12 listed and open, a call with
    // 12 returns here; with 12 remembered but the dataset closed, it goes on and opens it; with 0
    // and a closed dataset it returns. As many signals end up here, this avoids needless queries
    // and keeps the user's row in the grid. Callers that need a fresh read set m_servicoExcecoes
    // to 0 first.
    if (servico == m_servicoExcecoes && Qry_Excecoes->isActive() == (servico != 0))
        return;
    Qry_Excecoes->close();
    m_servicoExcecoes = servico;
    if (servico == 0)
        return;
    Qry_Excecoes->paramByName(QStringLiteral("id_servico_confrete")).value = servico;
    Qry_Excecoes->open();
}

void TFCadConfreteServico::DBGridExcecoesScroll()
{
    // An empty or closed list leaves the boxes alone, so what was typed for a first exception is
    // not wiped.
    if (m_mantemCaixas || !Qry_Excecoes->isActive() || Qry_Excecoes->isEmpty())
        return;
    Edt_SigOrigem->setText(CampoAtual(*Qry_Excecoes, QStringLiteral("SIG_ORIGEM")));
    Edt_SigDestino->setText(CampoAtual(*Qry_Excecoes, QStringLiteral("SIG_DESTINO")));
    Edt_IdServicoExcecao->setText(CampoAtual(*Qry_Excecoes, QStringLiteral("ID_SERVICO")));
    Edt_Via->setText(CampoAtual(*Qry_Excecoes, QStringLiteral("VIA")));
}

void TFCadConfreteServico::IncluirExcecaoClick()
{
    gravaExcecao(QStringLiteral("I"));
}

void TFCadConfreteServico::ExcluirExcecaoClick()
{
    // The exception to delete is the one in the boxes, not the grid's selection as such; picking a
    // row fills the boxes with it, so both normally agree.
    gravaExcecao(QStringLiteral("E"));
}

void TFCadConfreteServico::gravaExcecao(const QString& tipo)
{
    // Testing one button serves both operations, because atualizaExcecoes enables and disables the
    // three together.
    if (!BtnIncluirExcecao->isEnabled())
        return;
    bool numero = false;
    // The flag separates text that is no number from a typed zero: an empty box or "12A" stops
    // here with the message, while "0" goes on.
    const int servico = Edt_IdServicoExcecao->text().trimmed().toInt(&numero);
    if (!numero) {
        MensagemSistema(this, kMsgExcecaoIncompleta, MB_ICONERROR);
        return;
    }
    // The boxes can also be filled by lookups and by the grid, so the text is normalised again
    // here: " gru " is sent as "GRU". The same values are used below to find the new row.
    const QString origem = Edt_SigOrigem->text().trimmed().toUpper();
    const QString destino = Edt_SigDestino->text().trimmed().toUpper();
    const QString via = Edt_Via->text().trimmed().toUpper();
    const int definido = ServicoDefinido();
    try {
        StoredExcecao->close();
        StoredExcecao->paramByName(QStringLiteral("@TIPO")).value = tipo;
        // A missing defined service is sent as null, not as the 0 that stands for it in this
        // class.
        StoredExcecao->paramByName(QStringLiteral("@ID_SERVICO_CONFRETE")).value =
            definido == 0 ? korv::db::Variant() : korv::db::Variant(definido);
        StoredExcecao->paramByName(QStringLiteral("@SIG_ORIGEM")).value = origem;
        StoredExcecao->paramByName(QStringLiteral("@SIG_DESTINO")).value = destino;
        StoredExcecao->paramByName(QStringLiteral("@ID_SERVICO")).value = servico;
        // An empty via is stored as null, the form that the list's ordering and the search for the
        // added row also expect.
        StoredExcecao->paramByName(QStringLiteral("@VIA")).value = via.isEmpty() ? korv::db::Variant() : via;
        StoredExcecao->paramByName(QStringLiteral("@CRITERIO_INVERSO")).value = Ck_CriterioInverso->isChecked();
        StoredExcecao->execute();
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, QStringLiteral("Ocorreu o seguinte erro: ") + erro.userMessage(), MB_ICONERROR);
        // On a database error the list is not read again and the boxes keep their text, so the
        // user can correct it and retry.
        return;
    }
    // The list is read again; the boxes keep what was typed (a second Excluir does not take the
    // next row), and an added exception is the row shown.
    m_mantemCaixas = true;
    // Forgetting the listed service defeats the shortcut in abreExcecoes: with 12 listed, the
    // comparison becomes 12 against 0 and the query runs again.
    m_servicoExcecoes = 0;
    abreExcecoes(definido);
    // The three values follow the order of the field names. When no service is defined the dataset
    // stays closed, and there is no row to look for.
    if (tipo == QLatin1String("I") && Qry_Excecoes->isActive())
        Qry_Excecoes->locate(QStringLiteral("SIG_ORIGEM;SIG_DESTINO;VIA"),
                             {origem, destino, via.isEmpty() ? QVariant() : QVariant(via)});
    // Released only after locate, which moves the row and would otherwise have the boxes
    // rewritten.
    m_mantemCaixas = false;
}

void TFCadConfreteServico::ImportarClick()
{
    if (!Importar->isEnabled())
        return;
    const int definido = ServicoDefinido();
    // An import needs a service to attach its rows to, so it is refused here before the workbook
    // screen opens.
    if (definido == 0) {
        MensagemSistema(this, kMsgSemServicoDefinido, MB_ICONERROR);
        return;
    }
    // The list is read again only when the import reports success. The boxes are not held this
    // time, so they take the values of the row shown after the reload.
    if (ImportaPlanilhaTela(this, *Qry->connection(), layoutExcecoesConfrete(definido))) {
        m_servicoExcecoes = 0;
        abreExcecoes(definido);
    }
}

// ---- The exception's lookups -----------------------------------------------------------------

void TFCadConfreteServico::PesquisaServicoExcecao()
{
    // No check for an edit in progress is made here or in the next three lookups: they fill free
    // boxes, not the rule's record. Whatever the search returns replaces the box's content, an
    // empty result included.
    Edt_IdServicoExcecao->setText(
        PesquisaServicosCliente(this, m_contexto, {QStringLiteral("ID_SERVICO"), QStringLiteral("DS_SERVICO")}, false));
}

void TFCadConfreteServico::PesquisaSiglaOrigem()
{
    Edt_SigOrigem->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")).trimmed());
}

void TFCadConfreteServico::PesquisaSiglaDestino()
{
    Edt_SigDestino->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")).trimmed());
}

void TFCadConfreteServico::PesquisaVia()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Via");
    pesquisa.config.tabela = QStringLiteral("MALHA_AEREA_VIA");
    pesquisa.config.colunas = QStringLiteral("SIG_VIA,DS_VIA");
    pesquisa.config.campos = QStringLiteral("SIG_VIA,DS_VIA");
    pesquisa.config.campoChave = QStringLiteral("SIG_VIA");
    pesquisa.config.ordem = QStringLiteral("SIG_VIA");
    pesquisa.config.retornos[0] = QStringLiteral("SIG_VIA");
    pesquisa.rotulos = {QStringLiteral("Via"), QStringLiteral("Descrição")};
    Edt_Via->setText(AbrePesquisaConfiguravel(this, pesquisa).trimmed());
}
