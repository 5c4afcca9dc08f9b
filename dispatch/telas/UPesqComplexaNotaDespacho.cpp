/*
 * Searches dispatch notes by a dozen optional filters and returns the chosen note's group code and
 * number in RetornoPesquisa1 and RetornoPesquisa2. Localizar turns the boxes into the parameters
 * of a stored function and opens QryPesquisa, which feeds the grid; OK or a double click copies
 * the keys of the current row. Some filters are kept in the settings: they are written on OK and
 * read back each time the dialog is shown. The same global registers also carry the results of the
 * look-ups opened from here, so they are cleared around each use.
 */
#include "dispatch/telas/UPesqComplexaNotaDespacho.h"

#include <QApplication>
#include <QLabel>
#include <stdexcept>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UPrefixoND.h"
#include "forms/UFuncoesTela.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"

namespace {

// Serves both as the window title and as the settings section. Rewording it would also cut the
// dialog off from the filters already remembered under the old text.
const QString kSecaoPesquisaND = QStringLiteral("Pesquisa de Nota Despacho");

QLineEdit* filtro(QWidget* pai, const char* nome, bool maiusculas = true)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    if (maiusculas)
        MaiusculasAoDigitar(edit);
    return edit;
}

// The box's text as a parameter: null when empty, else as the given kind; a text the kind cannot
// take is refused by the search with its message.
QVariant parametro(const QLineEdit* edit, QMetaType::Type tipo)
{
    // A box holding only blanks counts as empty and so puts no condition on the search.
    const QString texto = edit->text().trimmed();
    if (texto.isEmpty())
        return QVariant();
    if (tipo == QMetaType::QString)
        return texto;
    bool ok = false;
    // "123" gives the integer 123, while "12A" leaves ok false and runs on to the throw at the
    // end. The amount branch is not tried for it, because the branches are chosen by the kind and
    // not by the text.
    if (tipo == QMetaType::Int) {
        const int valor = texto.toInt(&ok);
        if (ok)
            return valor;
    } else if (const std::optional<korv::db::Currency> valor = korv::db::Currency::fromText(texto)) {
        // The amount kind is asked for as Double but travels as Currency, which avoids binary
        // rounding of the typed value.
        return QVariant::fromValue(*valor);
    }
    // Reached by a text that is neither a readable integer nor a readable amount for its kind.
    // btnPesquisarClick catches it and shows a message of its own, so this wording does not reach
    // the user.
    throw std::invalid_argument("parâmetro inválido");
}

// The remembered filters: settings key and box.
struct FiltroLembrado {
    const char* chave;
    // A pointer to member, so one constant table serves every dialog instance; it is applied with
    // this->*.
    QLineEdit* TFPesqComplexaNotaDespacho::*edit;
};
// Read by showEvent and written by gravaFiltros, so a filter added here is both restored and
// saved. The CT-e, form number, prefix and "Contém" filters are not in the table and are not
// remembered.
const FiltroLembrado kFiltrosPesquisaND[] = {
    {"Edit01", &TFPesqComplexaNotaDespacho::Edt1},       {"Edit02", &TFPesqComplexaNotaDespacho::Edt2},
    {"Edit03", &TFPesqComplexaNotaDespacho::Edt3},       {"Edit04", &TFPesqComplexaNotaDespacho::Edt4},
    {"Filtro01", &TFPesqComplexaNotaDespacho::edtFiltro1}, {"Filtro11", &TFPesqComplexaNotaDespacho::edtFiltro11},
    {"Filtro02", &TFPesqComplexaNotaDespacho::edtFiltro2}, {"Filtro22", &TFPesqComplexaNotaDespacho::edtFiltro22},
    {"Filtro03", &TFPesqComplexaNotaDespacho::edtFiltro3}};

}  // namespace

TFPesqComplexaNotaDespacho::TFPesqComplexaNotaDespacho(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
    setKeyPreview(true);
    setKeyFilter(FiltraTecla);
}

void TFPesqComplexaNotaDespacho::montaTela()
{
    setObjectName(QStringLiteral("TFPesqComplexaNotaDespacho"));
    setWindowTitle(kSecaoPesquisaND);
    auto* layout = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    // Qt's default tab order follows the creation of the widgets, so moving one of these blocks
    // changes the keyboard path even when the grid positions below stay the same.
    edtFiltro1 = filtro(this, "edtFiltro1");
    // Read-only: the group is filled by the look-up button and emptied by the X button beside it,
    // or restored from the settings.
    edtFiltro1->setReadOnly(true);
    edtFiltro11 = filtro(this, "edtFiltro11");
    edtFiltro11->setReadOnly(true);
    SB_PesqGrupoCliente = new QToolButton(this);
    SB_PesqGrupoCliente->setObjectName(QStringLiteral("SB_PesqGrupoCliente"));
    SB_PesqGrupoCliente->setText(QStringLiteral("..."));
    SB_LimpaCidade = new QToolButton(this);
    SB_LimpaCidade->setObjectName(QStringLiteral("SB_LimpaCidade"));
    SB_LimpaCidade->setText(QStringLiteral("X"));
    edtFiltro2 = filtro(this, "edtFiltro2");
    cbPrefixo = new QComboBox(this);
    cbPrefixo->setObjectName(QStringLiteral("cbPrefixo"));
    cbPrefixo->setEditable(true);
    // Runs a query while the dialog is still being constructed, so FDMDataBase must already exist
    // with a usable connection.
    carregaPrefixos();
    edtFiltro3 = filtro(this, "edtFiltro3");
    edtFiltro22 = filtro(this, "edtFiltro22");
    edtFiltro22->setReadOnly(true);
    edtTpDocto = filtro(this, "edtTpDocto");
    edtTpDocto->setReadOnly(true);
    SB_Pesq2 = new QToolButton(this);
    SB_Pesq2->setObjectName(QStringLiteral("SB_Pesq2"));
    SB_Pesq2->setText(QStringLiteral("..."));
    Edt1 = filtro(this, "Edt1");
    EdtCte = filtro(this, "EdtCte");
    Edt3 = filtro(this, "Edt3");
    Edt4 = filtro(this, "Edt4");
    edtFormulario = filtro(this, "edtFormulario");
    Edt2 = filtro(this, "Edt2");
    CbContem = new QCheckBox(QStringLiteral("&Contém"), this);
    CbContem->setObjectName(QStringLiteral("CbContem"));

    int linha = 0;
    auto rotulo = [this](const QString& texto) { return new QLabel(texto, this); };
    filtros->addWidget(rotulo(QStringLiteral("Filtra por Grupo Empresa")), linha, 0);
    filtros->addWidget(edtFiltro1, linha, 1);
    filtros->addWidget(edtFiltro11, linha, 2);
    filtros->addWidget(SB_PesqGrupoCliente, linha, 3);
    filtros->addWidget(SB_LimpaCidade, linha, 4);
    // The first widget of each row advances the counter with ++linha and the others reuse it.
    // "Valor" thus moves from row 0 to row 1, and a new row needs the increment in its first call
    // only.
    filtros->addWidget(rotulo(QStringLiteral("Valor")), ++linha, 0);
    filtros->addWidget(edtFiltro2, linha, 1);
    filtros->addWidget(rotulo(QStringLiteral("Orig/Emissor/Pref.")), linha, 2);
    filtros->addWidget(cbPrefixo, linha, 3, 1, 2);
    filtros->addWidget(rotulo(QStringLiteral("Doctos Diversos")), ++linha, 0);
    filtros->addWidget(edtFiltro3, linha, 1);
    filtros->addWidget(rotulo(QStringLiteral("Tipo de Documento")), linha, 2);
    filtros->addWidget(edtFiltro22, linha, 3);
    filtros->addWidget(edtTpDocto, linha, 4);
    filtros->addWidget(SB_Pesq2, linha, 5);
    filtros->addWidget(rotulo(QStringLiteral("Nº ND")), ++linha, 0);
    filtros->addWidget(Edt1, linha, 1);
    filtros->addWidget(rotulo(QStringLiteral("Nº CT-e")), linha, 2);
    filtros->addWidget(EdtCte, linha, 3);
    filtros->addWidget(rotulo(QStringLiteral("Nº CTR")), ++linha, 0);
    filtros->addWidget(Edt3, linha, 1);
    filtros->addWidget(rotulo(QStringLiteral("Nº CTA")), linha, 2);
    filtros->addWidget(Edt4, linha, 3);
    filtros->addWidget(rotulo(QStringLiteral("Nº Formulário")), ++linha, 0);
    filtros->addWidget(edtFormulario, linha, 1);
    filtros->addWidget(rotulo(QStringLiteral("Remetente")), ++linha, 0);
    filtros->addWidget(Edt2, linha, 1, 1, 2);
    filtros->addWidget(CbContem, linha, 3);
    layout->addLayout(filtros);

    // The twelve parameters are filled by position in btnPesquisarClick, so a change in their
    // order or number here has to be repeated there. The dataset is not opened yet and the grid
    // starts empty.
    QryPesquisa = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select * from dbo.stored_pesquisa_complexa_nd(:cod_grupoempresa, :numero_nd, :ctr, :cta, "
                       ":rem_nome, :vl_nd, :doc_div, :contem, :id_prefixo, :nr_formulario, :cte, :id_docto)"),
        this);
    QryPesquisa->setObjectName(QStringLiteral("QryPesquisa"));
    m_fonte = new korv::ui::DataSource(QryPesquisa, this);
    DBGrid_Nivel1 = new korv::ui::DBGrid(this);
    DBGrid_Nivel1->setObjectName(QStringLiteral("DBGrid_Nivel1"));
    DBGrid_Nivel1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // COD_GRUPOEMPRESA has no column here, but the query must still return it because
    // btnConfirmaClick reads it.
    DBGrid_Nivel1->setColumns({{.fieldName = "SIGLA_GRUPOEMPRESA", .title = "Sigla Grp Emp.", .readOnly = true},
                               {.fieldName = "NUMERO_ND", .title = "Nº ND", .readOnly = true},
                               {.fieldName = "DATA_EMISSAO", .title = "Data Emissão", .readOnly = true},
                               {.fieldName = "HORA_EMISSAO", .title = "Hora", .readOnly = true},
                               {.fieldName = "REM_NOME", .title = "Remetente", .readOnly = true},
                               {.fieldName = "EXT_COD_CTRC", .title = "Nº CTR", .readOnly = true},
                               {.fieldName = "EXT_COD_HOUSE", .title = "Nº CTA", .readOnly = true}});
    DBGrid_Nivel1->setDataSource(m_fonte);
    layout->addWidget(DBGrid_Nivel1, 1);

    auto* botoes = new QHBoxLayout;
    btnPesquisar = new QPushButton(QStringLiteral("Localizar"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnConfirma = new QPushButton(QStringLiteral("OK"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnFechar = new QPushButton(QStringLiteral("Cancela"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addStretch();
    botoes->addWidget(btnPesquisar);
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);

    connect(btnPesquisar, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
    connect(btnConfirma, &QPushButton::clicked, this, [this] { btnConfirmaClick(); });
    connect(DBGrid_Nivel1, &korv::ui::DBGrid::doubleClicked, this, [this] { btnConfirmaClick(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
    connect(SB_PesqGrupoCliente, &QToolButton::clicked, this, [this] { SB_PesqGrupoClienteClick(); });
    connect(SB_LimpaCidade, &QToolButton::clicked, this, [this] { SB_LimpaCidadeClick(); });
    connect(SB_Pesq2, &QToolButton::clicked, this, [this] { SB_Pesq2Click(); });
}

void TFPesqComplexaNotaDespacho::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    setTopMost();
    // Runs at every show and not just the first, so text typed earlier but not confirmed with OK
    // is replaced by what the settings hold.
    for (const FiltroLembrado& lembrado : kFiltrosPesquisaND)
        (this->*lembrado.edit)->setText(LeIni(kSecaoPesquisaND, QLatin1String(lembrado.chave)));
}

// Every number prefix, as "code - id", after an empty entry (no prefix filter).
void TFPesqComplexaNotaDespacho::carregaPrefixos()
{
    cbPrefixo->addItem(QString());
    korv::db::Dataset prefixos(FDMDataBase->ADODatabase,
                               QStringLiteral("select cd_prefixo, id_prefixo from dbo.prefixo order by id_prefixo"));
    prefixos.open();
    // A code "AB" with id 7 becomes "AB - 7". IdPrefixoInformado later gets the id back from this
    // text, so the form of the entry and IdPrefixoDoTexto have to agree.
    for (prefixos.first(); !prefixos.eof(); prefixos.next())
        cbPrefixo->addItem(prefixos.field(0).asString().trimmed() + QStringLiteral(" - ") + prefixos.field(1).asString());
}

int TFPesqComplexaNotaDespacho::IdPrefixoInformado() const
{
    // Works on the text and not on the selected index because the combo is editable and a prefix
    // may be typed by hand.
    return IdPrefixoDoTexto(cbPrefixo->currentText());
}

void TFPesqComplexaNotaDespacho::SB_PesqGrupoClienteClick()
{
    // Cleared beforehand so that a look-up closed without a choice does not hand over values from
    // an earlier one. If the registers are still empty afterwards, the two boxes are emptied as
    // well.
    LimpaRetornoPesquisa(1, 3);
    AbreFormularioPorNome(QStringLiteral("TFPesqSimplesGrupoEmpresa"), true);
    edtFiltro1->setText(RetornoPesquisa1);
    edtFiltro11->setText(RetornoPesquisa2);
    // Cleared again so that the group is not mistaken for the result of this dialog or of the next
    // look-up.
    LimpaRetornoPesquisa(1, 3);
}

void TFPesqComplexaNotaDespacho::SB_LimpaCidadeClick()
{
    edtFiltro1->clear();
    edtFiltro11->clear();
}

void TFPesqComplexaNotaDespacho::SB_Pesq2Click()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Tipo de Documento");
    pesquisa.config.tabela = QStringLiteral("DOCTO_DIVERSOS");
    pesquisa.config.colunas = QStringLiteral("ID_DOCTO, DESC_DOCTO, SIGLA_DOCTO");
    pesquisa.config.campos = QStringLiteral("ID_DOCTO,DESC_DOCTO,SIGLA_DOCTO");
    pesquisa.config.campoChave = QStringLiteral("ID_DOCTO");
    pesquisa.config.ordem = QStringLiteral("DESC_DOCTO");
    // The positions matter: the first return field is read from RetornoPesquisa1 and the second
    // from RetornoPesquisa2 once the search is over.
    pesquisa.config.retornos[0] = QStringLiteral("ID_DOCTO");
    pesquisa.config.retornos[1] = QStringLiteral("DESC_DOCTO");
    // Headings in the same order as the three fields listed in campos.
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Sigla")};
    LimpaRetornoPesquisa(1, 4);
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor at the end of the block, also when the search throws.
        // The inner braces make that happen before the boxes are filled.
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        AbrePesquisaConfiguravel(this, pesquisa);
    }
    edtFiltro22->setText(RetornoPesquisa1.trimmed());
    edtTpDocto->setText(RetornoPesquisa2.trimmed());
    LimpaRetornoPesquisa(1, 4);
}

void TFPesqComplexaNotaDespacho::btnPesquisarClick()
{
    bool numerico = false;
    const QString grupo = edtFiltro1->text().trimmed();
    // Only the flag is wanted, not the number. An empty text also fails to convert, hence the
    // separate isEmpty test below.
    grupo.toInt(&numerico);
    if (!grupo.isEmpty() && !numerico) {
        // A company group's sigla kept from earlier: its code, or nothing when unknown.
        const korv::db::Variant codigo =
            ConsultaValor(QStringLiteral("select codigo from dbo.grupoempresa where upper(sigla) = upper(:s)"), {grupo});
        // With "ABC" in the box and 12 as its code, the box now shows "12" and the search uses it.
        // An unknown sigla empties the box, so the search then runs without a group filter.
        edtFiltro1->setText(korv::db::isNullValue(codigo) ? QString() : codigo.toString());
    }
    // Closed before the parameters change. The old rows are gone even if the new filters are
    // refused, so OK cannot return a note from the previous search.
    QryPesquisa->close();
    try {
        // Same order as the placeholders in montaTela, which is not the order of the boxes on
        // screen: Edt3 and Edt4 come before Edt2. Empty boxes go as null, whereas the "Contém"
        // choice always goes as 1 or 0.
        QryPesquisa->setParamValues({parametro(edtFiltro1, QMetaType::Int), parametro(Edt1, QMetaType::Int),
                                     parametro(Edt3, QMetaType::Int), parametro(Edt4, QMetaType::QString),
                                     parametro(Edt2, QMetaType::QString), parametro(edtFiltro2, QMetaType::Double),
                                     parametro(edtFiltro3, QMetaType::QString), CbContem->isChecked() ? 1 : 0,
                                     IdPrefixoInformado(), parametro(edtFormulario, QMetaType::Int),
                                     parametro(EdtCte, QMetaType::Int), parametro(edtFiltro22, QMetaType::Int)});
        // Set only after all parameters were accepted, since a refused text leaves the try block
        // earlier. When open() throws, the local object restores the cursor before the message
        // below is shown.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        QryPesquisa->open();
    } catch (const std::exception&) {
        // Refused texts and failures of the query itself both end here with the same message.
        // Closing leaves the dataset inactive, which btnConfirmaClick treats as nothing found.
        QryPesquisa->close();
        MensagemSistema(this, QStringLiteral("Parâmetros Inválidos!"), MB_ICONINFORMATION);
    }
}

void TFPesqComplexaNotaDespacho::gravaFiltros()
{
    // Stores the texts as they stand in the boxes, without the trimming or checking that the
    // search does.
    for (const FiltroLembrado& lembrado : kFiltrosPesquisaND)
        GravaIni(kSecaoPesquisaND, QLatin1String(lembrado.chave), (this->*lembrado.edit)->text());
    GravaIni(kSecaoPesquisaND, QStringLiteral("Filtro33"), QString());
}

void TFPesqComplexaNotaDespacho::btnConfirmaClick()
{
    // The filters are remembered on OK only; searching and then cancelling leaves the settings as
    // they were.
    gravaFiltros();
    // Cleared first, so OK without a search or with no rows still accepts the dialog but leaves
    // the registers empty. A caller has to test the registers and not just the modal result.
    LimpaRetornoPesquisa(1, 3);
    if (QryPesquisa->isActive() && !QryPesquisa->isEmpty()) {
        RetornoPesquisa1 = QryPesquisa->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString();
        RetornoPesquisa2 = QryPesquisa->fieldByName(QStringLiteral("NUMERO_ND")).asString();
    }
    // Has to come last because fecha closes the query, after which the row's fields can no longer
    // be read.
    fecha(QDialog::Accepted);
}

void TFPesqComplexaNotaDespacho::btnFecharClick()
{
    // Empties the registers so that the caller finds no note after a cancel.
    LimpaRetornoPesquisa(1, 3);
    fecha(QDialog::Rejected);
}

// Common exit of OK and Cancela: the result rows are released before the modal loop ends with the
// given result.
void TFPesqComplexaNotaDespacho::fecha(int resultado)
{
    QryPesquisa->close();
    done(resultado);
}
