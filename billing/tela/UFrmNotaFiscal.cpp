/*
 * Enters, changes, reverses and prints an NF with its items, on its own or for a billing invoice
 * handed in by setFaturaNF. Qry holds one NF, opened by the id that NotaFiscal::IdDaNota finds
 * from number, group and series. Data source signals keep the labels, client name and print button
 * in step, and saving or removing an item leads to a reread of the header. A save or a successful
 * lookup raises m_conferir; the next print or close lowers it in ConfereFatura, which settles the
 * tie with the invoice and can stop either one.
 */
#include "billing/tela/UFrmNotaFiscal.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "FuncaoGlobal/URelatorio.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/DbError.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DBControls.h"

using korv::db::DatasetState;

namespace {

const QString kTitulo = QStringLiteral("Korvelta");
// The report definition a company group without its own NF form prints on.
const QString kFormularioPadrao = QStringLiteral("NotaFiscal");

// The list supplies the key and the text shown for it; the bound field of the NF holds the key.
korv::ui::DBLookupCombo* combo(QWidget* pai, const QString& nome, korv::db::Dataset* lista, const QString& chave,
                               const QString& coluna, korv::ui::DataSource* ds, const QString& campo)
{
    auto* caixa = new korv::ui::DBLookupCombo(pai);
    caixa->setObjectName(nome);
    caixa->setLookup(lista, chave, coluna);
    caixa->bind(ds, campo);
    return caixa;
}

}  // namespace

TFrmNotaFiscal::TFrmNotaFiscal(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FrmNotaFiscal"));
    setWindowTitle(QStringLiteral("Lançamento de Nota Fiscal"));
    // Opened by id alone. Number, group and series are what the user knows, so each entry by them
    // is first translated into an id.
    Qry->setSql(QStringLiteral("select n.*, n.id as id_nf from dbo.nota_fiscal n where n.id = :id"));
    Stored->setProcedureName(QStringLiteral("STPROC_IAE_NOTA_FISCAL"));
    // Starting value for the group of a new NF; choosing a group in the form or saving an NF
    // replaces it.
    m_grupoPadrao = GrupoEmpresaLogado;
    QryNatureza = new korv::db::Dataset(Qry->connection(), QStringLiteral("select codigo, operacao from dbo.nota_fiscal_natoperacao order by codigo"), this);
    QryServico = new korv::db::Dataset(Qry->connection(), QStringLiteral("select codigo, servico from dbo.nota_fiscal_servico order by codigo"), this);
    QryUnidade = new korv::db::Dataset(Qry->connection(), QStringLiteral("select codoper, operacao from dbo.nota_fiscal_item_operacao order by codoper"), this);
    // The lists are opened before montaAbaNota builds the combos that use them.
    QryNatureza->open();
    QryServico->open();
    QryUnidade->open();

    auto* banda = new QWidget(Painel);
    banda->setObjectName(QStringLiteral("PnlTotais"));
    auto* linhaBanda = new QHBoxLayout(banda);
    linhaBanda->setContentsMargins(0, 0, 0, 0);
    LblValorTotal = new QLabel(banda);
    LblValorTotal->setObjectName(QStringLiteral("LblValorTotalNF"));
    LblCancelada = new QLabel(QStringLiteral("Cancelada"), banda);
    LblCancelada->setObjectName(QStringLiteral("LblCancelada"));
    LblCancelada->setStyleSheet(QStringLiteral("color: white; background: maroon; font-weight: bold; padding: 2px;"));
    LblCancelada->hide();
    auto* totais = new QWidget(banda);
    DeclaraCampos({{{.campo = "VLRTOT_NF", .rotulo = "Valor Total", .tipo = TipoCampo::Leitura, .nome = "DbEdt_ValorTotal"},
                    {.campo = "CODIGO_ISS", .rotulo = "Código ISS", .tipo = TipoCampo::Leitura, .nome = "DbEdt_CodigoIss"},
                    {.campo = "ALIQUOTA_ISS", .rotulo = "Alíquota ISS", .tipo = TipoCampo::Leitura, .nome = "DbEdt_AliquotaIss"},
                    {.campo = "VALOR_ISS", .rotulo = "ISS", .tipo = TipoCampo::Leitura, .nome = "DbEdt_ValorIss"},
                    {.campo = "VALOR_INSS", .rotulo = "INSS", .tipo = TipoCampo::Leitura, .nome = "DbEdt_ValorInss"},
                    {.campo = "CALC_ISS", .rotulo = "Retenção ISS", .tipo = TipoCampo::Marca, .nome = "ChkRetencaoIss"},
                    {.campo = "CALC_INSS", .rotulo = "Retenção INSS", .tipo = TipoCampo::Marca, .nome = "ChkRetencaoInss"}}},
                  totais);
    linhaBanda->addWidget(totais, 1);
    linhaBanda->addWidget(new QLabel(QStringLiteral("Valor Total NF"), banda));
    linhaBanda->addWidget(LblValorTotal);
    linhaBanda->addWidget(LblCancelada);

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(montaAbaNota(), QStringLiteral("Nota Fiscal"));
    PageControl->addTab(montaAbaItens(), QStringLiteral("Item"));
    // The items belong to a saved NF: its tab opens only while one is shown and not being typed.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int indice) {
        const bool podeSair = Qry->isActive() && !Qry->isEmpty() && Qry->state() == DatasetState::Browse;
        if (indice == 1 && !podeSair) {
            // Going back to the first tab would emit currentChanged again and run this handler a
            // second time, moving the focus.
            const QSignalBlocker semSinal(PageControl);
            PageControl->setCurrentIndex(0);
        } else if (indice == 1) {
            Itens->Incluir->setFocus();
        } else if (Incluir->isEnabled()) {
            Incluir->setFocus();
        }
    });
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(banda);
    layout->addWidget(PageControl, 1);

    Imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    // The last action of the tool bar is the one at size - 1, and insertWidget places the button
    // before it. With 8 actions that is index 7.
    ToolBar->insertWidget(ToolBar->actions().value(ToolBar->actions().size() - 1), Imprimir);
    AoClicar(Imprimir, this, [this] { ImprimirNFClick(); });
    // The base's delete button serves for the reversal, which ExcluirClick carries out through the
    // stored procedure.
    Excluir->setText(QStringLiteral("E&xtornar"));

    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { aoCarregar(); });
    // A null field means that the record as a whole changed, so the client name is looked up then
    // as well as on a change of CNPJ. The total is refreshed on every call, since it may come with
    // any change.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (Qry->isActive() && !Qry->isEmpty())
            LblValorTotal->setText(NotaFiscal::FormataValor(Qry->fieldByName(QStringLiteral("VLRTOT_NF")).asFloat()));
        if (!campo || campo->name().compare(QLatin1String("CNPJ"), Qt::CaseInsensitive) == 0)
            mostraCliente();
        // The group chosen becomes the next NF's; a new NF takes its series, a changed one keeps its own.
        if (campo && campo->name().compare(QLatin1String("COD_GRUPOEMPRESA"), Qt::CaseInsensitive) == 0 && !campo->isNull()) {
            m_grupoPadrao = campo->asInteger();
            if (Qry->state() == DatasetState::Insert)
                Qry->fieldByName(QStringLiteral("SERIE_NF")).setAsString(serieDoGrupo(m_grupoPadrao));
        }
    });
    // An item saved or removed changed the NF's total and taxes: the header is read again.
    for (QPushButton* botao : {Itens->Gravar, Itens->Excluir})
        connect(botao, &QPushButton::clicked, this, [this] { ExecutaAcao(this, [this] { releCabecalho(); }); });
    // The discount tick has an effect only on an item being typed, so it follows the list's edit
    // state.
    connect(Itens, &TListaDetalhe::estadoMudou, this, [this] { ChkDesconto->setEnabled(Itens->EmEdicao()); });

    // @RETORNAID names the procedure parameter that returns the id, the value by which this screen
    // opens an NF.
    SetVar({.nivel2 = "Faturamento",
            .nivel3 = "Lançamento NF",
            .paramRetorno1 = "@RETORNAID",
            .retornos = {"NUM_NF", "COD_GRUPOEMPRESA", "SERIE_NF"}});
    FormCreate();
    TituloCurto = QStringLiteral("NF");
}

// Builds the header tab. Entries with pronto bring a finished control instead of having one made,
// which is why the name label and the two lookup combos exist before the declaration is processed.
QWidget* TFrmNotaFiscal::montaAbaNota()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabNotaFiscal"));
    LblNomeCliente = new QLabel(aba);
    LblNomeCliente->setObjectName(QStringLiteral("LblNomeCliente"));
    DeclaraCampos(
        {{{.campo = "NUM_NF", .rotulo = "Nº NF", .tipo = TipoCampo::Numero, .nome = "DbEdt_NumNF", .largura = 8},
          {.campo = "COD_GRUPOEMPRESA", .rotulo = "Grupo", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Grupo", .largura = 4,
           .pesquisa = "TFPesqSimplesGrupoEmpresa"},
          {.campo = "SERIE_NF", .rotulo = "Série", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Serie", .largura = 3},
          {.campo = "DATA_EMISSAO", .rotulo = "Emissão", .tipo = TipoCampo::Data, .nome = "DbEdt_Emissao"},
          {.campo = "SIGLAAEREA", .rotulo = "Praça", .nome = "DbEdt_Praca", .largura = 4,
           .pesquisa = "TFPesqSimplesSiglaAerea"}},
         {{.campo = "CNPJ", .rotulo = "Cliente", .obrigatorio = true, .nome = "DbEdt_ClienteRem", .largura = 15,
           .pesquisa = "TFPesqComplexaCliente"},
          {.campo = "NOME_CLIENTE", .colunas = 3, .pronto = LblNomeCliente},
          {.campo = "COD_CIDADE_EVENTO", .rotulo = "Cid.Prest.", .tipo = TipoCampo::Numero, .nome = "DbEdt_CidadePrest",
           .largura = 6, .pesquisa = "TFPesqSimplesCidade"}},
         {{.campo = "NATUOPER", .rotulo = "Natureza da Operação", .obrigatorio = true, .colunas = 2,
           .pronto = combo(aba, "DBLC_Natureza", QryNatureza, "CODIGO", "OPERACAO", ds, "NATUOPER")},
          {.campo = "PRESTSERV", .rotulo = "Serviço", .obrigatorio = true, .colunas = 2,
           .pronto = combo(aba, "DBLC_Servico", QryServico, "CODIGO", "SERVICO", ds, "PRESTSERV")},
          {.campo = "CONDPAGTO", .rotulo = "Vencimento", .obrigatorio = true, .nome = "DbEdt_CondPagto"}},
         {{.campo = "OBSCABECALHO", .rotulo = "Discriminação - Cabeçalho", .tipo = TipoCampo::Memo, .nome = "DbMemo_Cabecalho",
           .colunas = 5}},
         {{.campo = "OBSRODAPE", .rotulo = "Discriminação - Rodapé", .nome = "DbEdt_Rodape", .colunas = 5}}},
        aba);
    // A number already used in the group and series is told when left (the save refuses it).
    if (auto* numero = Edit(QStringLiteral("NUM_NF")))
        connect(numero, &QLineEdit::editingFinished, this, [this] { ExecutaAcao(this, [this] { avisaNumeroUsado(); }); });
    // Leaving the client while typing checks it and gives the NF the client's standard header text.
    if (auto* cliente = Edit(QStringLiteral("CNPJ")))
        connect(cliente, &QLineEdit::editingFinished, this, [this] { ExecutaAcao(this, [this] { DbEdt_ClienteRemExit(); }); });
    return aba;
}

// Builds the item tab around TListaDetalhe and adds the discount behaviour to it. The check box is
// created first because the list takes it in as one of its field controls.
QWidget* TFrmNotaFiscal::montaAbaItens()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabItem"));
    ChkDesconto = new QCheckBox(QStringLiteral("Desconto"), aba);
    ChkDesconto->setObjectName(QStringLiteral("ChkDesconto"));
    ChkDesconto->setEnabled(false);
    // Each pair in ligacoes names an item field and the header field that feeds it, so an item
    // carries both the NF's id and its number, group and series. The rows are read by id alone, in
    // SEQ order.
    Itens = new TListaDetalhe(
        this,
        {.sufixo = "NFItem",
         .sql = "select i.*, u.operacao from dbo.nota_fiscal_item i left join dbo.nota_fiscal_item_operacao u on u.codoper = i.unid "
                "where i.id_nf = :id_nf order by i.seq",
         .procedimento = "STPROC_IAE_NOTA_FISCAL_ITEM",
         .ligacoes = {{"ID_NF", "ID"}, {"NUM_NF", "NUM_NF"}, {"COD_GRUPOEMPRESA", "COD_GRUPOEMPRESA"}, {"SERIE_NF", "SERIE_NF"}},
         .chaveMestre = "ID",
         .campoLinha = "SEQ",
         .retornoLinha = "@RETORNASEQ",
         .colunas = {{"SEQ", "Seq"}, {"OPERACAO", "Unidade"}, {"QTDE", "Qtde"}, {"DISCRIMINACAO", "Discriminação"},
                     {"VLRUNIT", "Vlr.Unit."}, {"VLRTOT", "Valor Total"}},
         .campos = {{{.campo = "UNID", .rotulo = "Unidade", .tipo = TipoCampo::Numero, .nome = "DbEdt_Unidade", .largura = 4},
                     {.campo = "QTDE", .rotulo = "Quantidade", .tipo = TipoCampo::Numero, .nome = "DbEdt_Qtde"},
                     {.campo = "VLRUNIT", .rotulo = "Valor Unitário", .tipo = TipoCampo::Numero, .nome = "DbEdt_VlrUnit"},
                     {.campo = "VLRTOT", .rotulo = "Valor Total", .tipo = TipoCampo::Numero, .nome = "DbEdt_VlrTot"},
                     {.campo = "DESCONTO", .pronto = ChkDesconto}},
                    {{.campo = "DISCRIMINACAO", .rotulo = "Discriminação", .obrigatorio = true, .nome = "DbEdt_Discriminacao",
                      .colunas = 5}}},
         .valoresIniciais = {{"VLRTOT", 0}},
         .perguntaExclusao = {}},
        aba);
    auto* layout = new QVBoxLayout(aba);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Itens);
    // A discount is a line with a description and a total but no quantity or unit value. Ticking
    // therefore disables those boxes and unlocks the total, which aplicaValorUnitario may have
    // left read-only.
    connect(ChkDesconto, &QCheckBox::toggled, this, [this](bool marcado) {
        for (const char* campo : {"UNID", "QTDE", "VLRUNIT"})
            if (QWidget* controle = Itens->Campos->controle(QLatin1String(campo)))
                controle->setEnabled(!marcado);
        if (korv::ui::DBEdit* total = Itens->Campos->edit(QStringLiteral("VLRTOT")); total && marcado) {
            total->setReadOnly(false);
            total->setStyleSheet(QString());
        }
        if (QLabel* rotulo = Itens->Campos->rotulo(QStringLiteral("VLRTOT")))
            rotulo->setText(marcado ? QStringLiteral("Desconto") : QStringLiteral("Valor Total"));
        // Values are cleared only when the tick is set during an item's edit, so a stored line is
        // not emptied by being shown. UNID is disabled but keeps its value.
        if (marcado && Itens->EmEdicao() && ChkDesconto->isEnabled())
            for (const char* campo : {"QTDE", "VLRUNIT", "VLRTOT"})
                Itens->Qry->fieldByName(QLatin1String(campo)).setValue(korv::db::Variant());
    });
    if (auto* unitario = Itens->Campos->edit(QStringLiteral("VLRUNIT")))
        connect(unitario, &QLineEdit::editingFinished, this, [this] { ExecutaAcao(this, [this] { aplicaValorUnitario(); }); });
    // A discount line is stored negative whatever sign was typed; the sign is set before the
    // list writes the row.
    connect(Itens->Gravar, &QPushButton::pressed, this, [this] { aplicaDesconto(); });
    // When the list shows another row outside editing, the tick is derived from the sign of the
    // stored total: -50 ticks it, 50, 0 or no row clears it. Signals are blocked because this is
    // display and not a user's choice.
    connect(Itens->ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo && !Itens->EmEdicao()) {
            const QSignalBlocker semSinal(ChkDesconto);
            ChkDesconto->setChecked(Itens->Qry->isActive() && !Itens->Qry->isEmpty()
                                    && Itens->Qry->fieldByName(QStringLiteral("VLRTOT")).asFloat() < 0);
        }
    });
    return aba;
}

void TFrmNotaFiscal::DbEdt_ClienteRemExit()
{
    korv::db::Field& cnpj = Qry->fieldByName(QStringLiteral("CNPJ"));
    // In browse state there is nothing to correct, and an empty client is left for GravarClick to
    // refuse.
    if (Qry->state() == DatasetState::Browse || cnpj.asString().trimmed().isEmpty())
        return;
    QueryPtr cliente = ExecutaSql(QStringLiteral("select retorna, retnome from dbo.stored_fk_cliente_comp(:c)"), {cnpj.asString().trimmed()});
    // The procedure reports an unknown client by the text NÃO in RETORNA. The field is then
    // emptied, so the wrong CNPJ cannot be saved and the mandatory check catches the gap.
    if (cliente->fieldByName(QStringLiteral("RETORNA")).asString() == QStringLiteral("NÃO")) {
        MensagemSistema(this, QStringLiteral("Cliente não Existe."), MB_ICONWARNING);
        cnpj.clear();
        LblNomeCliente->clear();
        return;
    }
    LblNomeCliente->setText(cliente->fieldByName(QStringLiteral("RETNOME")).asString());
    const QString texto = ConsultaValor(QStringLiteral("select descricao from dbo.nota_fiscal_obscabecalho where cnpj = :c"),
                                        {cnpj.asString().trimmed()})
                              .toString();
    // Replaces the header text each time this runs, in capitals; a client without a standard text
    // gets an empty one, and text typed earlier is lost.
    Qry->fieldByName(QStringLiteral("OBSCABECALHO")).setAsString(texto.toUpper());
    // The combo is not kept as a member, so it is found by its object name; a disabled control is
    // not given the focus.
    if (QWidget* natureza = findChild<QWidget*>(QStringLiteral("DBLC_Natureza")); natureza && natureza->isEnabled())
        natureza->setFocus();
}

void TFrmNotaFiscal::avisaNumeroUsado()
{
    if (Qry->state() == DatasetState::Browse || !Qry->isActive())
        return;
    const ChaveNotaFiscal chave{Qry->fieldByName(QStringLiteral("NUM_NF")).asInteger(),
                                Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                                Qry->fieldByName(QStringLiteral("SERIE_NF")).asString()};
    // A number of 0 means that none was typed yet, so there is nothing to compare.
    if (chave.numero == 0)
        return;
    const int id = NotaFiscal::IdDaNota(*Qry->connection(), chave);
    // Finding the NF itself is no clash: changing the NF with id 70 and leaving its number as it
    // was finds 70 and stays silent, while finding 71 gives the notice.
    if (id != 0 && id != Qry->fieldByName(QStringLiteral("ID")).asInteger())
        MensagemTitulo(this, QStringLiteral("Nota Fiscal já cadastrada!"), kTitulo, MB_ICONINFORMATION);
}

void TFrmNotaFiscal::releCabecalho()
{
    // An item still in edit means that its save did not go through, so the header stays as it is.
    // A header being typed is not reread either, because that would discard the typing.
    if (Itens->EmEdicao() || !Qry->isActive() || Qry->state() != DatasetState::Browse || Qry->isEmpty())
        return;
    Editor().abrePorChaves({QString::number(idAtual())});
    // Set after the reopening, since aoCarregar enables printing for any NF shown and here an NF
    // without items must not be printable.
    Imprimir->setEnabled(temItens());
}

// Quantity and unit value above 0 make the total (shown read-only); a unit value of 0 or less
// lets the total be typed; a quantity of 0 leaves it as it is.
void TFrmNotaFiscal::aplicaValorUnitario()
{
    // A discount's total is typed by hand, so it must not be replaced by a product.
    if (!Itens->EmEdicao() || ChkDesconto->isChecked())
        return;
    korv::db::Dataset& item = *Itens->Qry;
    const double quantidade = item.fieldByName(QStringLiteral("QTDE")).asFloat();
    const double unitario = item.fieldByName(QStringLiteral("VLRUNIT")).asFloat();
    korv::ui::DBEdit* total = Itens->Campos->edit(QStringLiteral("VLRTOT"));
    // A quantity of 3 at 12.50 writes 37.50 and locks the total, so that it cannot drift from its
    // factors.
    if (quantidade > 0 && unitario > 0) {
        item.fieldByName(QStringLiteral("VLRTOT")).setAsFloat(quantidade * unitario);
        total->setReadOnly(true);
        total->setStyleSheet(QStringLiteral("background: navy; color: white;"));
    } else if (unitario <= 0) {
        total->setReadOnly(false);
        total->setStyleSheet(QString());
        total->setFocus();
    }
}

void TFrmNotaFiscal::aplicaDesconto()
{
    if (!ChkDesconto->isChecked() || !Itens->EmEdicao())
        return;
    korv::db::Field& total = Itens->Qry->fieldByName(QStringLiteral("VLRTOT"));
    // A typed 50 becomes -50, while -50 stays as it is, so running this twice on one item does not
    // turn the sign back.
    if (total.asFloat() > 0)
        total.setAsFloat(-total.asFloat());
}

// ---- Invoice context ------------------------------------------------------------------------

void TFrmNotaFiscal::setFaturaNF(int numero, int grupo, bool atrelaAoGravar)
{
    // An invoice number of 0 stands for no invoice: recusaBloqueada, GravarClick and ConfereFatura
    // all test it. The third value decides whether saving writes the invoice's key into the NF.
    m_numFat = numero;
    m_grupoFat = grupo;
    m_atrelaAoGravar = atrelaAoGravar;
}

void TFrmNotaFiscal::setClienteNF(const QString& cnpj)
{
    m_cliente = cnpj.trimmed();
    // Applies the field states again at once, so a client fixed after the screen was built locks
    // the CNPJ box without waiting for the next edit.
    HabilitaCampos(Qry->state() != DatasetState::Browse && Qry->isActive());
}

// The dataset is borrowed, not owned. leFatura uses it after a save, a reversal or an invoice
// check, also during closing, so it has to outlive this screen's use.
void TFrmNotaFiscal::setQueryFatura(korv::db::Dataset* fatura) { m_fatura = fatura; }

void TFrmNotaFiscal::abreNotaFiscal(int numero, int grupo, const QString& serie)
{
    // Set before opening, because the state change during opening runs aplicaPreset. A number of 0
    // leaves lookup and insertion free.
    m_nfPreset = numero;
    const int id = NotaFiscal::IdDaNota(*Qry->connection(), {numero, grupo, serie});
    // When no NF has this key, an empty key list is passed instead of an id of 0.
    Editor().abrePorChaves(id ? QStringList{QString::number(id)} : QStringList{});
    Botoes();
    // Repeated because Botoes works out the tool bar again and may enable what the preset forbids.
    aplicaPreset();
    Imprimir->setEnabled(temItens());
}

// ---- State ----------------------------------------------------------------------------------

ChaveNotaFiscal TFrmNotaFiscal::Chave() const
{
    // Without an NF the key is the default-built one, so callers need no test before asking for
    // it.
    if (!Qry->isActive() || Qry->isEmpty())
        return {};
    return {Qry->fieldByName(QStringLiteral("NUM_NF")).asInteger(), Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
            Qry->fieldByName(QStringLiteral("SERIE_NF")).asString()};
}

int TFrmNotaFiscal::idAtual() const
{
    // 0 stands for no NF.
    return Qry->isActive() && !Qry->isEmpty() ? Qry->fieldByName(QStringLiteral("ID")).asInteger() : 0;
}

bool TFrmNotaFiscal::temItens() const { return Itens->Qry->isActive() && !Itens->Qry->isEmpty(); }

void TFrmNotaFiscal::aoCarregar()
{
    const bool comNota = Qry->isActive() && !Qry->isEmpty();
    LblCancelada->setVisible(comNota && Qry->fieldByName(QStringLiteral("TP_CANCELADO")).asString() == QLatin1String("S"));
    LblValorTotal->setText(comNota ? NotaFiscal::FormataValor(Qry->fieldByName(QStringLiteral("VLRTOT_NF")).asFloat()) : QString());
    // Outside browse state the print button is left as it is. Here any NF counts as printable; the
    // callers that also require items narrow this afterwards with temItens.
    if (Qry->state() == DatasetState::Browse)
        Imprimir->setEnabled(comNota);
    aplicaPreset();
    mostraCliente();
}

// With a preset NF the screen stays on it: no lookup, no new NF.
void TFrmNotaFiscal::aplicaPreset()
{
    if (!m_nfPreset)
        return;
    // The two buttons are only switched off here and never on, so this has to run after whatever
    // step enables them.
    Pesquisar->setEnabled(false);
    Incluir->setEnabled(false);
}

void TFrmNotaFiscal::FormShow()
{
    TFCadModel::FormShow();
    aplicaPreset();
}

void TFrmNotaFiscal::HabilitaCampos(bool habilitado)
{
    // The base opens or locks all fields first; the exception for a fixed client would be
    // overwritten if it came before.
    TFCadModel::HabilitaCampos(habilitado);
    if (auto* cliente = Edit(QStringLiteral("CNPJ")))
        cliente->setReadOnly(!habilitado || !m_cliente.isEmpty());
    // The lookup button is locked together with the box, or it would still allow another client to
    // be chosen.
    if (QAbstractButton* botao = findChild<QAbstractButton*>(QStringLiteral("SB_Pesq_CNPJ")))
        botao->setEnabled(habilitado && m_cliente.isEmpty());
}

void TFrmNotaFiscal::mostraCliente()
{
    // Reads the name from the client table for the CNPJ in the row, so it serves records just
    // loaded as well as typed ones. An empty CNPJ clears the label without a query.
    const QString cnpj = Qry->isActive() && !Qry->isEmpty() ? Qry->fieldByName(QStringLiteral("CNPJ")).asString().trimmed() : QString();
    LblNomeCliente->setText(cnpj.isEmpty() ? QString()
                                           : ConsultaValor(QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :c"), {cnpj})
                                                 .toString());
}

QString TFrmNotaFiscal::serieDoGrupo(int grupo) const
{
    return ConsultaValor(QStringLiteral("select serie_nf from dbo.grupoempresa where codigo = :g"), {grupo}).toString();
}

void TFrmNotaFiscal::recusaBloqueada(bool soCancelada)
{
    if (!Qry->isActive() || Qry->isEmpty())
        return;
    // Abort stops the calling action after the message was shown; returning would let the caller
    // go on with the change.
    if (Qry->fieldByName(QStringLiteral("TP_CANCELADO")).asString() == QLatin1String("S")) {
        MensagemTitulo(this, QStringLiteral("Nota Fiscal Cancelada!"), kTitulo, MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    const int fatura = Qry->fieldByName(QStringLiteral("NUM_FAT")).asInteger();
    // An NF tied to an invoice is refused only when this screen was opened without one: with
    // NUM_FAT 120 and m_numFat 0 the change stops. With an invoice in m_numFat, or with
    // soCancelada set, this test is skipped.
    if (!soCancelada && m_numFat == 0 && fatura != 0) {
        MensagemTitulo(this, QStringLiteral("Esta Nota Fiscal Pertence à Fatura ") + QString::number(fatura) + QStringLiteral(" !"),
                       kTitulo, MB_ICONWARNING);
        throw korv::db::Abort();
    }
}

void TFrmNotaFiscal::leFatura()
{
    // The invoice dataset is optional and may be closed; both cases are passed over in silence.
    if (m_fatura && m_fatura->isActive())
        m_fatura->refresh();
}

// ---- Tool bar -------------------------------------------------------------------------------

void TFrmNotaFiscal::IncluirClick()
{
    // The base puts the dataset into insert first; only then do the default values below have a
    // row to go into.
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("OPERADOR")).setAsString(UsuarioLogadoCurto);
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setAsInteger(m_grupoPadrao);
    Qry->fieldByName(QStringLiteral("VLRTOT_NF")).setAsFloat(0);
    Qry->fieldByName(QStringLiteral("DATA_EMISSAO")).setValue(korv::db::Variant(QDateTime::currentDateTime()));
    Qry->fieldByName(QStringLiteral("SERIE_NF")).setAsString(serieDoGrupo(m_grupoPadrao));
    // A fixed client is filled in here because HabilitaCampos keeps its box read-only, and the
    // mandatory check would otherwise fail with no way to type it.
    if (!m_cliente.isEmpty())
        Qry->fieldByName(QStringLiteral("CNPJ")).setAsString(m_cliente);
    if (auto* numero = Edit(QStringLiteral("NUM_NF")))
        numero->setFocus();
}

void TFrmNotaFiscal::AlterarClick()
{
    // Comes before the base starts the edit, so a refused NF stays in browse state with nothing to
    // undo.
    recusaBloqueada();
    TFCadModel::AlterarClick();
    Qry->fieldByName(QStringLiteral("OPERADOR")).setAsString(UsuarioLogadoCurto);
    // The client handed in prevails over the one stored in the NF. The user is told, and
    // cancelling the edit still brings back the old one.
    if (!m_cliente.isEmpty() && Qry->fieldByName(QStringLiteral("CNPJ")).asString().trimmed() != m_cliente) {
        MensagemTitulo(this, QStringLiteral("Atenção!\nO Cliente desta Nota Fiscal será alterado!"), kTitulo, MB_ICONINFORMATION);
        Qry->fieldByName(QStringLiteral("CNPJ")).setAsString(m_cliente);
    }
}

void TFrmNotaFiscal::GravarClick()
{
    recusaBloqueada();
    // Stops at the first blank field and gives it the focus, so several gaps are reported one save
    // at a time. Spaces alone count as blank.
    for (const char* campo : {"CNPJ", "NATUOPER", "PRESTSERV", "CONDPAGTO"}) {
        if (!Qry->fieldByName(QLatin1String(campo)).asString().trimmed().isEmpty())
            continue;
        MensagemTitulo(this, QStringLiteral("Campo obrigatório"), QStringLiteral("ATENÇÃO"), MB_ICONINFORMATION | MB_TOPMOST);
        if (QWidget* controle = Controle(QLatin1String(campo)))
            controle->setFocus();
        throw korv::db::Abort();
    }
    if (m_numFat != 0)
        MensagemTitulo(this, QStringLiteral("Atenção: A data de emissão da Fatura será alterado."), kTitulo, MB_ICONINFORMATION);
    // The invoice key is put into the row before the base saves it, so NF and tie are written by
    // the same save.
    if (m_numFat != 0 && m_atrelaAoGravar) {
        Qry->fieldByName(QStringLiteral("NUM_FAT")).setAsInteger(m_numFat);
        Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA_FAT")).setAsInteger(m_grupoFat);
    }
    // Taken before the save, after which the dataset may have been reopened.
    const int grupo = Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    TFCadModel::GravarClick();
    // The next new NF starts in the group just saved; a group of 0 keeps the former default.
    m_grupoPadrao = grupo ? grupo : m_grupoPadrao;
    // The saved values may no longer match the invoice, so the next print or close has to compare
    // them.
    m_conferir = true;
    if (m_atrelaAoGravar)
        leFatura();
    Incluir->setFocus();
}

void TFrmNotaFiscal::CancelarClick()
{
    TFCadModel::CancelarClick();
    ChkDesconto->setEnabled(false);
}

void TFrmNotaFiscal::PesquisarClick()
{
    if (m_nfPreset)
        return;
    AbrePesquisa(QStringLiteral("TFPesqComplexaNF"));
    // Either of the first two registers being filled counts as an answer. The registers carry
    // number, group and series, in that order.
    if (!RetornoPesquisa1.isEmpty() || !RetornoPesquisa2.isEmpty()) {
        const int id = NotaFiscal::IdDaNota(*Qry->connection(),
                                            {RetornoPesquisa1.toInt(), RetornoPesquisa2.toInt(), RetornoPesquisa3});
        Editor().abrePorChaves(id ? QStringList{QString::number(id)} : QStringList{});
        // Only an NF that was really found needs checking against the invoice.
        m_conferir = id != 0;
    }
    Botoes();
    // Set after Botoes, so that an NF without items does not stay printable.
    Imprimir->setEnabled(temItens());
}

void TFrmNotaFiscal::ExcluirClick()
{
    recusaBloqueada();
    if (!Qry->isActive() || Qry->isEmpty())
        return;
    if (MensagemTitulo(this, QStringLiteral("Confirma o Extorno desta Nota Fiscal?"), QStringLiteral("ATENÇÃO"),
                       MB_YESNO | MB_ICONQUESTION | MB_TOPMOST)
        != IDYES)
        return;
    // Uses the same procedure object as saving, with the operation letter E. Its parameters are
    // filled from the current row, so the NF must still be open here.
    PreencheParametrosStored(*Stored, *Qry, QStringLiteral("E"));
    Stored->execute();
    // The NF is read again by its id, so the screen shows the state the procedure left, including
    // the Cancelada mark.
    Editor().abrePorChaves({QString::number(idAtual())});
    leFatura();
    // A reversed NF is not compared with the invoice any more.
    m_conferir = false;
    Botoes();
    aplicaPreset();
}

// ---- Tie to the invoice, printing -----------------------------------------------------------

bool TFrmNotaFiscal::ConfereFatura()
{
    // True lets the print or close go on. That is the answer when there is no invoice, nothing
    // changed since the last check, no NF is shown or the NF is cancelled.
    if (m_numFat == 0 || !m_conferir || !Qry->isActive() || Qry->isEmpty()
        || Qry->fieldByName(QStringLiteral("TP_CANCELADO")).asString() == QLatin1String("S"))
        return true;
    // Lowered before the check, so printing and then closing asks the user once and not twice.
    m_conferir = false;
    const int id = idAtual();
    // The callback lets the model put up the date notice through this screen at the point it
    // chooses, without knowing the window.
    const ResultadoConferenciaNF resultado = NotaFiscal::ConfereFatura(*Qry->connection(), id, m_grupoFat, m_numFat, [this] {
        MensagemTitulo(this, QStringLiteral("Atenção: A data de emissão da Fatura será alterado."), kTitulo, MB_ICONINFORMATION);
    });
    switch (resultado.resultado) {
    case ConferenciaNF::NadaAFazer:
        return true;
    case ConferenciaNF::Atrelada:
        // The check changed data on both sides, so the invoice is refreshed and the NF reopened to
        // show the tie.
        leFatura();
        Editor().abrePorChaves({QString::number(id)});
        return true;
    case ConferenciaNF::Recusada:
        MensagemTitulo(this, resultado.texto, kTitulo, MB_ICONERROR);
        leFatura();
        return false;
    case ConferenciaNF::Divergente:
        break;
    }
    // Yes lets the print or close continue; No returns false, which keeps the window open or stops
    // the print so that the NF can be corrected.
    const bool desatrela =
        MensagemTitulo(this,
                       QStringLiteral("Os Valores da Nota Fiscal e da Fatura são diferentes ou o Cliente não confere!\n"
                                      "A Nota Fiscal será Desatrelada da Fatura, Continua?"),
                       kTitulo, MB_YESNO | MB_ICONQUESTION)
        == IDYES;
    leFatura();
    return desatrela;
}

void TFrmNotaFiscal::ImprimirNFClick()
{
    if (!Qry->isActive() || Qry->isEmpty())
        return;
    if (Qry->fieldByName(QStringLiteral("TP_CANCELADO")).asString() == QLatin1String("S")) {
        MensagemTitulo(this, QStringLiteral("Não posso imprimir Nota Fiscal Cancelada!"), kTitulo, MB_ICONINFORMATION);
        return;
    }
    // Copied now because ConfereFatura below may reopen the NF, and the report and the stamp must
    // use the same key.
    const ChaveNotaFiscal chave = Chave();
    QString formulario =
        ConsultaValor(QStringLiteral("select formulario_notafiscal from dbo.grupoempresa where codigo = :g"), {chave.grupo}).toString().trimmed();
    if (formulario.isEmpty())
        formulario = kFormularioPadrao;
    // Optional, so the report can be built inside the try and used after it. It is loaded before
    // the invoice check, so a missing definition ends the action before the invoice is touched.
    std::optional<korv::report::Relatorio> relatorio;
    try {
        relatorio.emplace(korv::report::CarregaDefinicao(formulario));
    } catch (const std::exception&) {
        MensagemTitulo(this, QStringLiteral("Relatório não encontrado: ") + formulario, kTitulo, MB_ICONERROR);
        return;
    }
    if (!ConfereFatura())
        return;
    relatorio->defineParametro(QStringLiteral("num_nf"), chave.numero);
    relatorio->defineParametro(QStringLiteral("cod_grupoempresa"), chave.grupo);
    relatorio->defineParametro(QStringLiteral("serie_nf"), chave.serie);
    // The first-print stamp records a print that happened: a print stopped at the invoice check or
    // refused by the printer leaves the NF unprinted.
    if (ExecutaCrystal(*relatorio, SaidaRelatorio::Impressora))
        NotaFiscal::MarcaImpressao(*Qry->connection(), chave);
}

void TFrmNotaFiscal::closeEvent(QCloseEvent* event)
{
    // Starts true and changes only when the check gives an answer, so a check that ends without
    // one does not hold the window open.
    bool pode = true;
    ExecutaAcao(this, [&] { pode = ConfereFatura(); });
    if (!pode) {
        // Ignoring the event keeps the window open, and returning here skips the base's own
        // closing steps.
        event->ignore();
        return;
    }
    TFCadModel::closeEvent(event);
}
