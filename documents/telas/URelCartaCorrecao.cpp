/*
 * Collects the corrections of a document and prints them as a letter. The user picks
 * irregularities from a combo; each one moves to ListBox and to m_correcoes, which hold the same
 * rows in the same order, and its text is edited in RichEdit. That text reaches m_correcoes only
 * when RichEdit loses the focus or when the print starts. The client is read from the database by
 * its code, and printing is refused until a valid one is loaded. ImprimirClick checks the fields,
 * fetches the report file, and PreparaCarta fills its formulas and rows.
 */
#include "documents/telas/URelCartaCorrecao.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/MaskEdit.h"

namespace {

const QString kInformacao = QStringLiteral("Informação");
// A correction is one row of the letter's table of corrections, of at most this many characters.
constexpr int kTamanhoCorrecao = 150;
// Larger than the list of 35 items: the report's numbered formulas run from 1 to 48.
constexpr int kFormulasNumeradas = 48;

}  // namespace

const QStringList& ItensCartaCorrecao()
{
    // The order is the numbering: an item's position plus one is its code in the letter, so "DATA
    // DE EMISSÃO" is 10 and "OUTROS" is 35. Inserting or sorting here would renumber the items
    // after it and put the marks on other formulas; the combo sorts a copy.
    static const QStringList itens{
        QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("ENDEREÇO"), QStringLiteral("MUNICÍPIO"), QStringLiteral("ESTADO"),
        QStringLiteral("Nº DE INSCRIÇÃO NO CNPJ/CPF"), QStringLiteral("Nº DE INSCRIÇÃO ESTADUAL"),
        QStringLiteral("NATUREZA DA OPERAÇÃO"), QStringLiteral("CÓDIGO FISCAL DA OPERAÇÃO"), QStringLiteral("VIA DE TRANSPORTE"),
        QStringLiteral("DATA DE EMISSÃO"), QStringLiteral("DATA DE SAÍDA"), QStringLiteral("UNIDADE ( PRODUTO )"),
        QStringLiteral("QUANTIDADE ( PRODUTO )"), QStringLiteral("DESCRIÇÃO DOS PRODUTOS"), QStringLiteral("PREÇO UNITÁRIO"),
        QStringLiteral("VALOR DO PRODUTO"), QStringLiteral("CLASSIFICAÇÃO FISCAL"), QStringLiteral("ALÍQUOTA DO IPI"),
        QStringLiteral("VALOR DO IPI"), QStringLiteral("BASE DE CÁLCULO DO IPI"), QStringLiteral("VALOR TOTAL DA NOTA"),
        QStringLiteral("ALÍQUOTA DO ICMS"), QStringLiteral("VALOR DO ICMS"), QStringLiteral("BASE DE CÁLCULO DO ICMS"),
        QStringLiteral("NOME DO TRANSPORTADOR"), QStringLiteral("ENDEREÇO DO TRANSPORTADOR"),
        QStringLiteral("TERMO DE ISENÇÃO DO IPI"), QStringLiteral("TERMO DE ISENÇÃO DO ICMS"),
        QStringLiteral("PESO - BRUTO/LÍQUIDO"), QStringLiteral("VOLUMES - MARCA/NUM/QUANT"), QStringLiteral("RASURAS"),
        QStringLiteral("REDESPACHO"), QStringLiteral("TOTAL DO FRETE"), QStringLiteral("TOTAL A RECEBER"),
        QStringLiteral("OUTROS")};
    return itens;
}

int NumeroItemCartaCorrecao(const QString& item)
{
    // indexOf counts from zero and gives -1 for an unknown text, so the first item is 1 and an
    // unknown one is 0.
    return int(ItensCartaCorrecao().indexOf(item)) + 1;
}

// The controls must exist before EdtRef is filled, so montaTela comes first.
TFCartaCorrecao::TFCartaCorrecao(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCartaCorrecao"));
    setWindowTitle(QStringLiteral("Carta de Correção"));
    montaTela();
    leEmpresa();
    EdtRef->setText(QStringLiteral("NOTA DE DESPACHO"));
}

TFCartaCorrecao::~TFCartaCorrecao()
{
    // The controls leave the focus as they go, after the list of corrections is gone.
    for (QObject* vigiado : std::initializer_list<QObject*>{CbIrregular, ListBox, RichEdit, EdtData})
        vigiado->removeEventFilter(this);
    korv::ui::silenceChildren(this);
}

void TFCartaCorrecao::montaTela()
{
    auto* g = new QGridLayout(this);
    const auto caixa = [this](const QString& nome) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(nome);
        return edit;
    };
    EdtCliente = caixa(QStringLiteral("EdtCliente"));
    EdtCliente->setMaxLength(14);
    SB_PesqClienteRem = new QToolButton(this);
    SB_PesqClienteRem->setObjectName(QStringLiteral("SB_PesqClienteRem"));
    SB_PesqClienteRem->setText(QStringLiteral("..."));
    EdtRazao = caixa(QStringLiteral("EdtRazao"));
    EdtRazao->setReadOnly(true);
    EdtRazao->setFocusPolicy(Qt::NoFocus);
    EdtRef = caixa(QStringLiteral("EdtRef"));
    EdtNumDoc = caixa(QStringLiteral("EdtNumDoc"));
    EdtData = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), this);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    CbIrregular = new QComboBox(this);
    CbIrregular->setObjectName(QStringLiteral("CbIrregular"));
    // Editable so that an item can be typed, while NoInsert keeps Enter from adding free text to
    // the list. CbIrregularExit checks what was typed.
    CbIrregular->setEditable(true);
    CbIrregular->setInsertPolicy(QComboBox::NoInsert);
    QStringList ordenados = ItensCartaCorrecao();
    ordenados.sort(Qt::CaseInsensitive);
    CbIrregular->addItems(ordenados);
    CbIrregular->setCurrentIndex(-1);
    Adicionar = new QPushButton(QStringLiteral("Adicionar"), this);
    Adicionar->setObjectName(QStringLiteral("Adicionar"));
    Adicionar->setEnabled(false);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    Excluir = new QPushButton(QStringLiteral("Excluir"), this);
    Excluir->setObjectName(QStringLiteral("Excluir"));
    Excluir->setEnabled(false);
    RichEdit = new QPlainTextEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    // Tab moves on instead of entering a character, and leaving the box is what stores the
    // correction.
    RichEdit->setTabChangesFocus(true);
    RichEdit->setMaximumHeight(80);
    Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));

    g->addWidget(new QLabel(QStringLiteral("Destinatário"), this), 0, 0);
    g->addWidget(EdtCliente, 1, 0);
    g->addWidget(SB_PesqClienteRem, 1, 1);
    g->addWidget(EdtRazao, 1, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Ref.:"), this), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Nr.Documento"), this), 2, 2);
    g->addWidget(new QLabel(QStringLiteral("Dt.Emissão"), this), 2, 3);
    g->addWidget(EdtRef, 3, 0, 1, 2);
    g->addWidget(EdtNumDoc, 3, 2);
    g->addWidget(EdtData, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Irregularidade"), this), 4, 0);
    g->addWidget(CbIrregular, 5, 0, 1, 3);
    g->addWidget(Adicionar, 5, 3);
    g->addWidget(new QLabel(QStringLiteral("Irregularidade(s) Encontrada(s) no Documeto(s)"), this), 6, 0, 1, 3);
    g->addWidget(ListBox, 7, 0, 1, 3);
    g->addWidget(Excluir, 7, 3, Qt::AlignTop);
    g->addWidget(new QLabel(QStringLiteral("Correção"), this), 8, 0);
    g->addWidget(RichEdit, 9, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Imprimir);
    botoes->addWidget(Sair);
    g->addLayout(botoes, 10, 0, 1, 5);
    g->setColumnStretch(2, 1);
    resize(620, 520);

    // Clicks go through signals; leaving a control and single keys are caught by the event filter
    // installed below, except for EdtCliente, which uses AoSair.
    AoClicar(Sair, this, [this] { SairClick(); });
    AoClicar(SB_PesqClienteRem, this, [this] { SB_PesqClienteRemClick(); });
    AoSair(EdtCliente, this, [this] { EdtClienteExit(); });
    AoClicar(Adicionar, this, [this] { AdicionarClick(); });
    AoClicar(Excluir, this, [this] { ExcluirClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    connect(ListBox, &QListWidget::itemClicked, this, [this] { ListBoxClick(); });
    // The destructor removes the filter from this same set of controls; a control added here must
    // be added there too.
    for (QObject* vigiado : std::initializer_list<QObject*>{CbIrregular, ListBox, RichEdit, EdtData})
        vigiado->installEventFilter(this);
}

void TFCartaCorrecao::showEvent(QShowEvent* event)
{
    korv::ui::Form::showEvent(event);
    CarregaImagensFormulario(this);
}

bool TFCartaCorrecao::eventFilter(QObject* objeto, QEvent* evento)
{
    // A focus change is acted on and still passed to the base class, so the control handles it as
    // usual.
    if (evento->type() == QEvent::FocusOut) {
        if (objeto == CbIrregular)
            ExecutaAcao(this, [this] { CbIrregularExit(); });
        else if (objeto == ListBox)
            ListBoxExit();
        else if (objeto == RichEdit)
            RichEditExit();
    } else if (evento->type() == QEvent::KeyPress) {
        auto& tecla = *static_cast<QKeyEvent*>(evento);
        // Returning true stops the key before the control sees it; a handler that returns false
        // lets it through.
        if ((objeto == RichEdit && RichEditKeyPress(tecla)) || (objeto == EdtData && EdtDataKeyPress(tecla)))
            return true;
    }
    return korv::ui::Form::eventFilter(objeto, evento);
}

// True means the key is swallowed. At 150 characters another printable key is refused, unless a
// selection is there for it to replace; Backspace and the arrows still pass. Pasted text is not
// measured here, but RichEditExit cuts it to the same length.
bool TFCartaCorrecao::RichEditKeyPress(const QKeyEvent& tecla)
{
    // The correction is one line: Enter does nothing there.
    if (tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter)
        return true;
    // It takes at most its row's width of characters.
    return !tecla.text().isEmpty() && tecla.text().at(0).isPrint() && RichEdit->toPlainText().size() >= kTamanhoCorrecao &&
           !RichEdit->textCursor().hasSelection();
}

bool TFCartaCorrecao::EdtDataKeyPress(const QKeyEvent& tecla)
{
    // Backspace clears the whole date.
    if (tecla.key() != Qt::Key_Backspace)
        return false;
    // The key is swallowed afterwards, so the control does not also delete a character of its own.
    EdtData->setValue(QString());
    return true;
}

// --- Parties -------------------------------------------------------------------------------------

void TFCartaCorrecao::leEmpresa()
{
    QueryPtr empresa = ExecutaSql(QStringLiteral("select g.nome, c.descricao, c.sig_estado, g.cep, g.cgc from dbo.grupoempresa g "
                                                 "join dbo.cidade c on g.cod_cidade = c.codigo where g.cgc = :cgc"),
                                  {CnpjGrupoEmpresa});
    // The inner join needs the company's city: with no row, m_empresa keeps its initial values.
    if (empresa->isEmpty())
        return;
    const auto texto = [&empresa](int coluna) { return empresa->field(coluna).asString().trimmed(); };
    // The values are positional and must follow the order of the struct's fields; the empty text
    // fills the one the query has no column for.
    m_empresa = {true, texto(0), QString(), texto(1), texto(2), texto(3), texto(4)};
}

void TFCartaCorrecao::leCliente()
{
    // Reset before the query, so a code that is not found leaves no earlier client behind, and
    // valido stays false for the check in ImprimirClick.
    m_cliente = {};
    QueryPtr cliente = ExecutaSql(QStringLiteral("select cl.nome, cl.endereco_log, cl.endereco, cl.endereco_nr, cl.endereco_compl, "
                                                 "c.descricao, c.sig_estado from dbo.cliente cl join dbo.cidade c "
                                                 "on c.codigo = cl.cod_cidade where cl.codigo_cnpj_cpf = :cnpj"),
                                  {EdtCliente->text().trimmed()});
    EdtRazao->clear();
    if (cliente->isEmpty())
        return;
    const auto texto = [&cliente](int coluna) { return cliente->field(coluna).asString().trimmed(); };
    m_cliente.valido = true;
    m_cliente.nome = texto(0);
    // Street type, street, number and complement are read as separate columns and joined by blanks
    // into one line.
    m_cliente.endereco = texto(1) + QLatin1Char(' ') + texto(2) + QLatin1Char(' ') + texto(3) + QLatin1Char(' ') + texto(4);
    m_cliente.cidade = texto(5);
    m_cliente.uf = texto(6);
    EdtRazao->setText(m_cliente.nome);
}

void TFCartaCorrecao::SB_PesqClienteRemClick()
{
    // leCliente runs whatever comes back: an empty answer blanks the code and drops the client
    // read before.
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    EdtCliente->setText(cnpj);
    leCliente();
}

void TFCartaCorrecao::EdtClienteExit()
{
    if (!EdtCliente->text().trimmed().isEmpty())
        leCliente();
}

// --- Items -----------------------------------------------------------------------------------------

void TFCartaCorrecao::CbIrregularExit()
{
    const QString texto = CbIrregular->currentText().trimmed();
    if (texto.isEmpty())
        return;
    // The whole text must match, case included: "outros" is refused, "OUTROS" is accepted. An item
    // already in ListBox is no longer in the combo and is refused as well.
    if (CbIrregular->findText(texto, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        MensagemTitulo(this, QStringLiteral("Selecione um item da lista."), kInformacao, MB_ICONINFORMATION);
        // Focus returns to the combo with its text selected, so the next typing replaces it.
        CbIrregular->setFocus();
        CbIrregular->lineEdit()->selectAll();
        Adicionar->setEnabled(false);
        return;
    }
    Adicionar->setEnabled(true);
}

void TFCartaCorrecao::AdicionarClick()
{
    // Copied first, because removing the entry can change the combo's current text.
    const QString item = CbIrregular->currentText().trimmed();
    const int indice = CbIrregular->findText(item, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (indice < 0)
        return;
    // Taking the item out of the combo is what prevents the same irregularity from being added
    // twice.
    CbIrregular->removeItem(indice);
    // Both lists grow at the end together; the other methods use a ListBox row directly as an
    // index into m_correcoes.
    m_correcoes.emplace_back(item, QString());
    ListBox->addItem(item);
    // The new row becomes the current one, so the text typed next in RichEdit is stored under it.
    // RichEdit is emptied below because its text belonged to the row before.
    ListBox->setCurrentRow(ListBox->count() - 1);
    CbIrregular->setCurrentIndex(-1);
    CbIrregular->setEditText(QString());
    Adicionar->setEnabled(false);
    Excluir->setEnabled(true);
    RichEdit->clear();
}

void TFCartaCorrecao::ExcluirClick()
{
    const int linha = ListBox->currentRow();
    if (linha < 0)
        return;
    // The name is needed after the row is erased, to put the item back in the combo.
    const QString item = m_correcoes[std::size_t(linha)].first;
    m_correcoes.erase(m_correcoes.begin() + linha);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ListBox->takeItem(linha);
    // The combo keeps its items sorted.
    int posicao = 0;
    // Stops at the first entry that does not sort below the item, comparing without case as the
    // initial sort did. With the other items present, "REDESPACHO" goes back after "RAZÃO SOCIAL"
    // and before the "TERMO DE ISENÇÃO" entries.
    while (posicao < CbIrregular->count() && CbIrregular->itemText(posicao).compare(item, Qt::CaseInsensitive) < 0)
        ++posicao;
    CbIrregular->insertItem(posicao, item);
    CbIrregular->setCurrentIndex(-1);
    // With no current row RichEditExit stores nothing, so text left in the box cannot land on a
    // neighbour of the removed row.
    ListBox->setCurrentRow(-1);
    RichEdit->clear();
    Excluir->setEnabled(false);
}

void TFCartaCorrecao::ListBoxClick()
{
    const int linha = ListBox->currentRow();
    // Replaces the text in the box with the row's stored one; edits to the former row were kept
    // when RichEdit lost the focus.
    if (linha >= 0)
        RichEdit->setPlainText(m_correcoes[std::size_t(linha)].second);
    Excluir->setEnabled(ListBox->count() > 0);
}

void TFCartaCorrecao::ListBoxExit()
{
    // Excluir stays enabled while a row is selected, or moving the focus to the button would
    // disable it before the click.
    if (ListBox->selectedItems().isEmpty())
        Excluir->setEnabled(false);
}

void TFCartaCorrecao::RichEditExit()
{
    const int linha = ListBox->currentRow();
    // The row must be both current and selected, since a list can keep a current row without a
    // selection. Only the first 150 characters are kept: of a pasted text of 160, the last 10 are
    // dropped.
    if (linha >= 0 && ListBox->item(linha)->isSelected())
        m_correcoes[std::size_t(linha)].second = RichEdit->toPlainText().left(kTamanhoCorrecao);
}

// --- Print -------------------------------------------------------------------------------------------

bool TFCartaCorrecao::recusaCampo(QWidget* campo, const QString& mensagem)
{
    // Shows the message, then puts the focus on the field at fault with its content selected,
    // ready to be retyped.
    MensagemTitulo(this, mensagem, kInformacao, MB_ICONINFORMATION);
    campo->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(campo))
        edit->selectAll();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(campo))
        memo->selectAll();
    // The constant false lets each check in ImprimirClick be one condition: a bad field calls
    // this, the negated result is true, and the print stops.
    return false;
}

void TFCartaCorrecao::PreparaCarta(korv::report::Relatorio& relatorio) const
{
    // The day and month names come out in Brazilian Portuguese whatever the machine's language.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // Each entry is "formula=value". In EMISSAO only the date is put in capitals; the city keeps
    // the case it has in the database.
    QStringList pares{
        QStringLiteral("CGC_KORVELTA=") + CnpjGrupoEmpresa,
        QStringLiteral("NOME_KORVELTA=") + m_empresa.nome,
        QStringLiteral("CIDADE_KORVELTA=") + m_empresa.cidade,
        QStringLiteral("UF_KORVELTA=") + m_empresa.uf,
        QStringLiteral("CEP_KORVELTA=") + m_empresa.cep,
        QStringLiteral("EMISSAO=") + m_empresa.cidade + QStringLiteral(", ") +
            brasil.toString(QDate::currentDate(), QStringLiteral(" dddd, d 'de' MMMM  'de' yyyy")).toUpper(),
        QStringLiteral("NUMDOC=") + EdtNumDoc->text(),
        QStringLiteral("REF=") + EdtRef->text(),
        QStringLiteral("DESTINATARIO=") + m_cliente.nome,
        QStringLiteral("ENDDESTINO=") + m_cliente.endereco,
        QStringLiteral("UF=") + m_cliente.uf,
        QStringLiteral("CIDDESTINO=") + m_cliente.cidade,
        QStringLiteral("DATA=") + EdtData->text(),
    };
    // Gives the report the item names by number, from "DESC1=RAZÃO SOCIAL" to "DESC35=OUTROS".
    for (int i = 0; i < ItensCartaCorrecao().size(); ++i)
        pares << QStringLiteral("DESC%1=%2").arg(i + 1).arg(ItensCartaCorrecao()[i]);
    // Each numbered formula first gets its own number as text. The marks of the chosen items are
    // appended after these, so item 10 has "10=10" and later "10=X"; keep that order.
    for (int n = 1; n <= kFormulasNumeradas; ++n)
        pares << QStringLiteral("%1=%1").arg(n);
    QJsonArray linhas;
    for (const auto& [item, correcao] : m_correcoes) {
        const int numero = NumeroItemCartaCorrecao(item);
        pares << QStringLiteral("%1=X").arg(numero);
        // One row per correction, in the order they were added, with the item's number and its
        // text.
        linhas.append(QJsonObject{{QStringLiteral("CODIGO"), numero}, {QStringLiteral("CORRECAO"), correcao}});
    }
    DefineFormulasCrystal(relatorio, pares);
    // The corrections reach the report as one parameter of rows: no table is made for a print.
    relatorio.defineParametro(QStringLiteral("correcoes"),
                              QString::fromUtf8(QJsonDocument(linhas).toJson(QJsonDocument::Compact)));
}

void TFCartaCorrecao::ImprimirClick()
{
    // The button can be triggered while RichEdit still has the focus, and then the last correction
    // would not be in m_correcoes yet.
    RichEditExit();
    // The checks run from the top of the screen down and stop at the first failure, so one message
    // appears at a time.
    if (!m_cliente.valido && !recusaCampo(EdtCliente, QStringLiteral("Código de Cliente inválido.")))
        return;
    if (EdtRef->text().trimmed().isEmpty() && !recusaCampo(EdtRef, QStringLiteral("Informe a referência da carta de correção.")))
        return;
    if (EdtNumDoc->text().trimmed().isEmpty() && !recusaCampo(EdtNumDoc, QStringLiteral("Informe o número do documento.")))
        return;
    if (EdtData->isBlank() && !recusaCampo(EdtData, QStringLiteral("Informe a data de emissão do documento.")))
        return;
    if (RichEdit->toPlainText().trimmed().isEmpty() && !recusaCampo(RichEdit, QStringLiteral("Informe a correção.")))
        return;
    const QString caminho = CaminhoPastaSistema(QStringLiteral("CartadeCorrecao.rpt"));
    // The report file has to be in place before CarregaDefinicao reads it; if the download fails,
    // nothing is printed.
    if (!BaixaRelatorio(caminho))
        return;
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(caminho));
    PreparaCarta(relatorio);
    ExecutaCrystal(relatorio, SaidaRelatorio::Impressora, false, 3);
}

void TFCartaCorrecao::SairClick()
{
    close();
}
