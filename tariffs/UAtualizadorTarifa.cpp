/*
 * Lets a user raise freight tariffs of eight kinds, each by running a stored procedure. The kind
 * radio shows one of eight panels stacked in the same place: the first four are one panel class
 * driven by a table, the others are built by the screen itself. Lists cascade, leaving one combo
 * loading the next. The update button turns the panel's choices into parameter sets, none when a
 * mandatory field is missing, and runs them on one shared stored procedure object inside a single
 * transaction, whose outcome goes to the status bar; the panel is then reset.
 */
#include "tariffs/UAtualizadorTarifa.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/URadioComboGeral.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/MaskEdit.h"
#include "tariffs/UFrmAtualizaTarifaTaxas.h"

using korv::db::Variant;

// Named, not anonymous: the unity batches share anonymous names between files.
namespace atualizador_tarifa {

enum { Todos = 0, Informada = 1 };

// The code of a combo item: its text before the first hyphen ("" without one).
QString codigoItem(const QComboBox* combo)
{
    const QString texto = combo->currentText();
    // Only the first hyphen separates: "ABC-Norte-Sul" gives "ABC". A description may therefore
    // hold hyphens, but a code may not.
    const int hifen = texto.indexOf(QLatin1Char('-'));
    return hifen < 0 ? QString() : texto.left(hifen).trimmed();
}

// Gives the model number as an integer, "12-Padrão" becoming 12, or a null value when the text
// before the hyphen is missing or not a number. CB_ModExit relies on that null to skip the
// loading.
Variant modeloItem(const QComboBox* combo)
{
    bool inteiro = false;
    const int numero = codigoItem(combo).toInt(&inteiro);
    return inteiro ? Variant(numero) : Variant();
}

// A number typed the pt-BR way.
Variant numeroDigitado(const QLineEdit* edit)
{
    const auto numero = korv::db::Currency::fromText(edit->text().trimmed());
    // Callers test for an empty field first and warn about it, so this error is for text that is
    // there but does not parse. Throwing keeps a parameter set from being built at all.
    if (!numero)
        throw std::runtime_error(
            QStringLiteral("'%1' não é um valor numérico válido.").arg(edit->text().trimmed()).toStdString());
    return QVariant::fromValue(*numero);
}

TRadioGroupGeral* criaRadio(QWidget* pai, const QString& nome, const QString& titulo)
{
    auto* radio = new TRadioGroupGeral(pai);
    radio->setObjectName(nome);
    radio->setTitle(titulo);
    radio->setItems({QStringLiteral("Todos"), QStringLiteral("Informada")}, 2);
    return radio;
}

// An editable combo also accepts text that is not in its list; the origin and destination combos
// are made this way, so their text and not their index is what gets used.
QComboBox* criaCombo(QWidget* pai, const QString& nome, bool editavel = false)
{
    auto* combo = new QComboBox(pai);
    combo->setObjectName(nome);
    combo->setEditable(editavel);
    combo->setMinimumWidth(180);
    return combo;
}

QLabel* criaRotulo(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setObjectName(nome);
    return rotulo;
}

QLineEdit* criaEdit(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setMaximumWidth(100);
    return edit;
}

// Fills a drop-down list, sorted, with one item per row of the query, no item chosen.
void preencheCombo(QComboBox* combo, korv::db::Dataset& consulta, const std::function<QString()>& item)
{
    combo->clear();
    QStringList itens;
    consulta.open();
    // The item function reads the row the dataset stands on, so it must read the same dataset that
    // is passed here. It is called once per row, between first() and the end.
    for (consulta.first(); !consulta.eof(); consulta.next())
        itens << item();
    consulta.close();
    itens.sort();
    // The query's "distinct" compares whole rows, while the texts are built from trimmed fields
    // and not always from each selected column, so equal texts can still occur. The sort is by
    // text: "10-X" comes before "2-Y".
    itens.removeDuplicates();
    combo->addItems(itens);
    // Qt selects the first item when a plain combo is filled. Undoing that keeps the mandatory
    // field checks, which test for an index below 0, from passing without a choice by the user.
    combo->setCurrentIndex(-1);
}

// Leaves a combo filled but with nothing chosen.
void semEscolha(QComboBox* combo)
{
    combo->setCurrentIndex(-1);
    // Text typed by hand can stand in an editable combo whose index is already -1; setting -1
    // again changes nothing then, so the text has to be cleared separately.
    if (combo->isEditable())
        combo->clearEditText();
}

void habilita(std::initializer_list<QWidget*> controles, bool habilitado)
{
    for (QWidget* controle : controles)
        controle->setEnabled(habilitado);
}

void aviso(QWidget* tela, const QString& texto)
{
    MensagemSistema(tela, texto, MB_OK | MB_ICONWARNING);
}

// Reads a field of the current row as text without surrounding blanks, so that padding in a column
// does not end up in the combo texts nor in the codes cut from them.
QString campo(korv::db::Dataset& consulta, const char* nome)
{
    return consulta.fieldByName(QLatin1String(nome)).asString().trimmed();
}

}  // namespace atualizador_tarifa
using namespace atualizador_tarifa;

// ---- client tariff panels ----------------------------------------------------------------------

const TPainelTarifaCliente::Tipo& TPainelTarifaCliente::tipo(int indice)
{
    // One row per client tariff kind, built at the first call and shared from then on. The row
    // order is that of the first four items of the kind radio. Within a row, the list of names is
    // read by position through the NomeControle constants, so a name added, dropped or moved here
    // shifts the names of the controls after it unless that enumeration changes in step.
    static const Tipo tipos[4] = {
        {QStringLiteral("Aérea"), QStringLiteral("taraerea"), QStringLiteral("STORED_ATUALIZA_TARIFA_AEREA"),
         QStringLiteral("Atualização da Tarifa Aérea. [ Concluída ]"), QStringLiteral("Atualização da Tarifa Aérea. [ Cancelada ]"),
         QStringLiteral("% Exced.Kg"), QStringLiteral("Preenchimento obrigatório do campo Excedente kilo."),
         {
          "GB_Ae", "RB_Ae_Grp", "CB_Ae_Grp", "L_Ae_Grp", "L_Ae_Grupo", "RB_Ae_Mod", "CB_Ae_Mod", "L_Ae_Mod",
          "L_Ae_Modelo", "RB_Ae_Orig", "CB_Ae_Orig", "L_Ae_Orig", "L_Ae_Origem", "Rb_Ae_Dest", "Cb_Ae_Dest",
          "L_Ae_Dest", "L_Ae_Destino", "Lb_Ae_Orig", "Lb_Ae_Dest", "Edt_Ae_TxMin", "Edt_Ae_Exced",
          "Edt_Ae_Peso", "L_Ae_TxMin", "L_Ae_Exced", "L_Ae_Peso", "Qry_Ae_Grp", "Qry_Ae_Mod", "Qry_Ae_Orig",
          "Qry_Ae_Dest"}},
        {QStringLiteral("Rodoviário"), QStringLiteral("tarrod"), QStringLiteral("STORED_ATUALIZA_TARIFA_RODOVIARIA"),
         QStringLiteral("Atualização da Tarifa Rodoviária. [ Concluída ]"), QStringLiteral("Atualização da Tarifa Rodoviária. [ Cancelada ]"),
         QStringLiteral("Excedente Kg"), QStringLiteral("Preenchimento obrigatório do campo Excedente kilo."),
         {
          "GB_Ro", "RB_Ro_Grp", "CB_Ro_Grp", "L_Ro_Grp", "L_Ro_Grupo", "RB_Ro_Mod", "CB_Ro_Mod", "L_Ro_Mod",
          "L_Ro_Modelo", "RB_Ro_Orig", "CB_Ro_Orig", "L_Ro_Orig", "L_Ro_Origem", "RB_Ro_Dest", "CB_Ro_Dest",
          "L_Ro_Dest", "L_Ro_Destino", "lB_Ro_Orig", "lB_Ro_Dest", "Edt_Ro_TxMin", "Edt_Ro_Exced",
          "Edt_Ro_Peso", "L_Ro_TxMin", "L_Ro_Exced", "L_Ro_Peso", "Qry_Ro_Grp", "Qry_Ro_Mod", "Qry_Ro_Orig",
          "Qry_Ro_Dest"}},
        {QStringLiteral("Correio"), QStringLiteral("tarcorreio"), QStringLiteral("STORED_ATUALIZA_TARIFA_CORREIO"),
         QStringLiteral("Atualização da Tarifa Correio. [ Concluída ]"), QStringLiteral("Atualização da Tarifa Correio. [ Cancelada ]"),
         QStringLiteral("% Exced.Kg"), QStringLiteral("Preenchimento obrigatório do campo Cocedente kilo."),
         {
          "GB_Co", "RB_Co_Grp", "CB_Co_Grp", "L_Co_Grp", "L_Co_Grupo", "RB_Co_Mod", "CB_Co_Mod", "L_Co_Mod",
          "L_Co_Modelo", "RB_Co_Orig", "CB_Co_Orig", "L_Co_Orig", "L_Co_Origem", "RB_Co_Dest", "CB_Co_Dest",
          "L_Co_Dest", "L_Co_Destino", "lb_Co_Orig", "lB_Co_Dest", "Edt_Co_TxMin", "Edt_Co_Exced",
          "Edt_Co_Peso", "L_Co_TxMin", "L_Co_Exced", "L_Co_Peso", "Qry_Co_Grp", "Qry_Co_Mod", "Qry_Co_Orig",
          "Qry_Co_Dest"}},
        {QStringLiteral("Carga Expressa"), QStringLiteral("tarexpressa"), QStringLiteral("STORED_ATUALIZA_TARIFA_CARGAEXPRESSA"),
         QStringLiteral("Atualização da Tarifa Carga Expressa. [ Concluída ]"), QStringLiteral("Atualização da Tarifa Carga Expressa. [ Cancelada ]"),
         QStringLiteral("% Exced.Kg"), QStringLiteral("Preenchimento obrigatório do campo Excedente kilo."),
         {
          "GB_Ex", "RB_Ex_Grp", "CB_Ex_Grp", "L_Ex_Grp", "L_Ex_Grupo", "RB_Ex_Mod", "CB_Ex_Mod", "L_Ex_Mod",
          "L_Ex_Modelo", "RB_Ex_Orig", "CB_Ex_Orig", "L_Ex_Orig", "L_Ex_Origem", "RB_Ex_Dest", "CB_Ex_Dest",
          "L_Ex_Dest", "L_Ex_Destino", "lB_Ex_Orig", "lB_Ex_Dest", "Edt_Ex_TxMin", "Edt_Ex_Exced",
          "Edt_Ex_Peso", "L_Ex_TxMin", "L_Ex_Exced", "L_Ex_Peso", "Qry_Ex_Grp", "Qry_Ex_Mod", "Qry_Ex_Orig",
          "Qry_Ex_Dest"}},
    };
    // There is no range check: the index must be 0 to 3, which the loop in montaTela guarantees.
    return tipos[indice];
}

// Builds the controls, the four queries and the signal wiring of one kind. Config is set before
// the body runs because the names, titles and table prefix used below come from it. No query is
// opened here; the group list is first loaded by Prepara.
TPainelTarifaCliente::TPainelTarifaCliente(int indice, QWidget* parent) : QWidget(parent), Config(tipo(indice))
{
    auto nome = [this](NomeControle controle) { return QString::fromLatin1(Config.nomes[controle]); };
    setObjectName(QStringLiteral("P%1").arg(indice));
    auto* caixa = new QGroupBox(Config.titulo, this);
    caixa->setObjectName(nome(GB));

    RB_Grp = criaRadio(caixa, nome(RBGrp), {});
    CB_Grp = criaCombo(caixa, nome(CBGrp));
    L_Grp = criaRotulo(caixa, nome(LGrp), QStringLiteral("Grupo"));
    L_Grupo = criaRotulo(caixa, nome(LGrupo), QStringLiteral("Grupo Cliente"));
    RB_Mod = criaRadio(caixa, nome(RBMod), {});
    CB_Mod = criaCombo(caixa, nome(CBMod));
    L_Mod = criaRotulo(caixa, nome(LMod), QStringLiteral("Modelo"));
    L_Modelo = criaRotulo(caixa, nome(LModelo), QStringLiteral("Modelo"));
    RB_Orig = criaRadio(caixa, nome(RBOrig), {});
    CB_Orig = criaCombo(caixa, nome(CBOrig), true);
    L_Orig = criaRotulo(caixa, nome(LOrig), QStringLiteral("Origem"));
    L_Origem = criaRotulo(caixa, nome(LOrigem), QStringLiteral("Origem"));
    RB_Dest = criaRadio(caixa, nome(RBDest), {});
    CB_Dest = criaCombo(caixa, nome(CBDest), true);
    L_Dest = criaRotulo(caixa, nome(LDest), QStringLiteral("Destino"));
    auto* L_Destino = criaRotulo(caixa, nome(LDestino), QStringLiteral("Destino"));
    Lb_Orig = new QListWidget(caixa);
    Lb_Orig->setObjectName(nome(LbOrig));
    Lb_Dest = new QListWidget(caixa);
    Lb_Dest->setObjectName(nome(LbDest));
    for (QListWidget* lista : {Lb_Orig, Lb_Dest}) {
        lista->setFlow(QListView::TopToBottom);
        // With the flow from top to bottom and the height held at 70, codes fill a column and go
        // on in a new one to its right.
        lista->setWrapping(true);
        lista->setMaximumHeight(70);
        // The filter is what makes Delete remove an entry from these lists.
        lista->installEventFilter(this);
    }
    Edt_TxMin = criaEdit(caixa, nome(EdtTxMin));
    Edt_Exced = criaEdit(caixa, nome(EdtExced));
    Edt_Peso = criaEdit(caixa, nome(EdtPeso));
    L_TxMin = criaRotulo(caixa, nome(LTxMin), QStringLiteral("% Tx.Minima"));
    L_Exced = criaRotulo(caixa, nome(LExced), Config.rotuloExcedente);
    L_Peso = criaRotulo(caixa, nome(LPeso), QStringLiteral("% Vl.Faixa Peso"));
    // The destination choice gets its starting state here and not in Prepara, which leaves the
    // destination radio, its combo and both lists as they are. They therefore last from one update
    // of this panel to the next.
    RB_Dest->setItemIndex(Todos);
    habilita({CB_Dest, L_Dest}, false);

    auto* grade = new QGridLayout(caixa);
    int linha = 0;
    // Lays one choice out as a grid row: heading, radio, label, combo and, for origin and
    // destination, the list of collected codes in a fifth column. The row counter is captured by
    // reference, so each call moves on to the next row and the numbers end up below the last one.
    auto secao = [&](QLabel* titulo, TRadioGroupGeral* radio, QLabel* rotulo, QComboBox* combo, QListWidget* lista) {
        grade->addWidget(titulo, linha, 0);
        grade->addWidget(radio, linha, 1);
        grade->addWidget(rotulo, linha, 2);
        grade->addWidget(combo, linha, 3);
        if (lista)
            grade->addWidget(lista, linha, 4);
        ++linha;
    };
    secao(L_Grupo, RB_Grp, L_Grp, CB_Grp, nullptr);
    secao(L_Modelo, RB_Mod, L_Mod, CB_Mod, nullptr);
    secao(L_Origem, RB_Orig, L_Orig, CB_Orig, Lb_Orig);
    secao(L_Destino, RB_Dest, L_Dest, CB_Dest, Lb_Dest);
    auto* numeros = new QHBoxLayout;
    // The first pair is spelled out so that the compiler can deduce the element type of the list;
    // the other two are braced values converted to it.
    for (auto [rotulo, edit] : {std::pair{L_TxMin, Edt_TxMin}, {L_Exced, Edt_Exced}, {L_Peso, Edt_Peso}}) {
        numeros->addWidget(rotulo);
        numeros->addWidget(edit);
    }
    numeros->addStretch(1);
    grade->addLayout(numeros, linha, 0, 1, 5);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caixa);

    // The kind's tables: fixed per panel, never typed.
    const QString origem = QStringLiteral("tarifario.") + Config.prefixo + QStringLiteral("origem");
    // The prefix picks the tables: "tarrod" gives tarifario.tarrodorigem, tarifario.tarroddestino
    // and dbo.tarrodmod. They are put into the SQL text because a table name cannot be a bound
    // parameter, whereas the user's choices are bound.
    const QString destino = QStringLiteral("tarifario.") + Config.prefixo + QStringLiteral("destino");
    const QString modelo = QStringLiteral("dbo.") + Config.prefixo + QStringLiteral("mod");
    auto* conexao = FDMDataBase->ADODatabase;
    // Groups come from the origin table, so a client group without a tariff of this kind is not
    // offered.
    Qry_Grp = new korv::db::Dataset(
        conexao,
        QStringLiteral("select distinct o.sig_grupocliente, g.descricao from %1 o "
                       "join dbo.grupocliente g on g.sigla = o.sig_grupocliente")
            .arg(origem),
        this);
    // One text serves three queries. %1 is the origin or destination table, %2 the model table, %3
    // an extra condition and %4 an extra column. All four are replaced in a single arg() call, so
    // inserted text is not itself searched for place markers.
    const QString modelos = QStringLiteral("select distinct o.sig_grupocliente, g.descricao, o.seq_modelo, "
                                           "m.descricao_modelo%4 from %1 o "
                                           "join %2 m on m.sig_grupocliente = o.sig_grupocliente and m.sequencia = o.seq_modelo "
                                           "join dbo.grupocliente g on g.sigla = o.sig_grupocliente "
                                           "where o.sig_grupocliente = :sig_grupocliente%3");
    // With %3 and %4 empty this lists the models of one group and has a single parameter.
    Qry_Mod = new korv::db::Dataset(conexao, modelos.arg(origem, modelo, QString(), QString()), this);
    // Adds the model condition and the origin code column. The parameters now come as group, then
    // model, the order in which CB_ModExit supplies their values.
    Qry_Orig = new korv::db::Dataset(
        conexao, modelos.arg(origem, modelo, QStringLiteral(" and o.seq_modelo = :seq_modelo"), QStringLiteral(", o.sig_origem")),
        this);
    Qry_Dest = new korv::db::Dataset(
        conexao, modelos.arg(destino, modelo, QStringLiteral(" and o.seq_modelo = :seq_modelo"), QStringLiteral(", o.sig_destino")),
        this);
    Qry_Grp->setObjectName(nome(QryGrp));
    Qry_Mod->setObjectName(nome(QryMod));
    Qry_Orig->setObjectName(nome(QryOrig));
    Qry_Dest->setObjectName(nome(QryDest));

    // Qt emits idClicked for clicks and not for a button merely checked from code, so the handlers
    // below answer the user's choices.
    connect(RB_Grp->grupo(), &QButtonGroup::idClicked, this, [this] { ExecutaAcao(this, [this] { RB_GrpClick(); }); });
    connect(RB_Mod->grupo(), &QButtonGroup::idClicked, this, [this] { ExecutaAcao(this, [this] { RB_ModClick(); }); });
    connect(RB_Orig->grupo(), &QButtonGroup::idClicked, this, [this] { RB_OrigClick(); });
    connect(RB_Dest->grupo(), &QButtonGroup::idClicked, this, [this] { RB_DestClick(); });
    // A click in the group combo clears what hangs on it; leaving it loads the models.
    connect(CB_Grp, &QComboBox::activated, this, [this] {
        semEscolha(CB_Mod);
        semEscolha(CB_Orig);
    });
    // The activated signal comes from the user's pick, not from setCurrentIndex, so refilling a
    // combo does not set off this clearing. An origin belongs to a model, hence it is dropped when
    // the model changes.
    connect(CB_Mod, &QComboBox::activated, this, [this] { semEscolha(CB_Orig); });
    for (QComboBox* combo : {CB_Grp, CB_Mod, CB_Orig, CB_Dest})
        combo->installEventFilter(this);
}

// Puts the panel back at its first step: the group list is read again, all groups are chosen and
// the model and origin levels are closed. It runs when the kind is chosen and again after an
// update, including one refused for a missing field, so the percentages then have to be typed
// anew.
void TPainelTarifaCliente::Prepara()
{
    preencheCombo(CB_Grp, *Qry_Grp, [this] {
        return campo(*Qry_Grp, "SIG_GRUPOCLIENTE") + QLatin1Char('-') + campo(*Qry_Grp, "DESCRICAO");
    });
    RB_Grp->setItemIndex(Todos);
    RB_Grp->setEnabled(true);
    habilita({CB_Grp, L_Grp}, false);
    for (QLineEdit* edit : {Edt_TxMin, Edt_Exced, Edt_Peso})
        edit->clear();
    habilita({Edt_TxMin, Edt_Exced, Edt_Peso, L_TxMin, L_Exced, L_Peso}, true);
    RB_Mod->setItemIndex(-1);
    semEscolha(CB_Mod);
    habilita({RB_Mod, CB_Mod, L_Mod, L_Modelo}, false);
    RB_Orig->setItemIndex(-1);
    semEscolha(CB_Orig);
    habilita({RB_Orig, CB_Orig, L_Orig, L_Origem}, false);
}

void TPainelTarifaCliente::RB_GrpClick()
{
    semEscolha(CB_Grp);
    semEscolha(CB_Mod);
    semEscolha(CB_Orig);
    // The percentages are cleared too, so they have to be entered after this choice; the model and
    // origin radios leave them alone.
    for (QLineEdit* edit : {Edt_TxMin, Edt_Exced, Edt_Peso})
        edit->clear();
    const bool informada = RB_Grp->itemIndex() == Informada;
    RB_Mod->setItemIndex(informada ? Todos : -1);
    RB_Orig->setItemIndex(-1);
    habilita({RB_Mod, L_Modelo, CB_Grp, L_Grp}, informada);
    habilita({RB_Orig, L_Origem, CB_Mod, L_Mod, CB_Orig, L_Orig}, false);
}

// Reloads the models for the group whose code stands before the hyphen in the group combo. It is
// run from eventFilter when the focus leaves that combo, so the models are ready when the user
// reaches the next one.
void TPainelTarifaCliente::CB_GrpExit()
{
    // preencheCombo closes the dataset after reading it, but a load cut short by an error skips
    // that close; closing first means the new parameter value is set on a closed query.
    Qry_Mod->close();
    Qry_Mod->setParamValues({codigoItem(CB_Grp)});
    preencheCombo(CB_Mod, *Qry_Mod, [this] {
        return campo(*Qry_Mod, "SEQ_MODELO") + QLatin1Char('-') + campo(*Qry_Mod, "DESCRICAO_MODELO");
    });
}

void TPainelTarifaCliente::RB_ModClick()
{
    semEscolha(CB_Mod);
    semEscolha(CB_Orig);
    const bool informada = RB_Mod->itemIndex() == Informada;
    RB_Orig->setItemIndex(informada ? Todos : -1);
    habilita({RB_Orig, L_Origem, CB_Mod, L_Mod}, informada);
    habilita({CB_Orig, L_Orig}, false);
}

// Loads the origins and the destinations that exist for the chosen group and model. Both combos
// are filled here, whatever their radios say, so that switching either radio to Informada later
// finds its list ready.
void TPainelTarifaCliente::CB_ModExit()
{
    const Variant modelo = modeloItem(CB_Mod);
    // Without a model there is nothing to look up, and the two combos keep what they hold.
    if (CB_Mod->currentIndex() < 0 || modelo.isNull())
        return;
    const QString grupo = codigoItem(CB_Grp);
    // Both combos are emptied before the first query, so an error in either query cannot leave
    // codes of the former model on offer.
    CB_Orig->clear();
    CB_Dest->clear();
    Qry_Orig->close();
    Qry_Orig->setParamValues({grupo, modelo});
    // Origins and destinations are bare codes without a description, which is why their text is
    // later used whole and not passed through codigoItem.
    preencheCombo(CB_Orig, *Qry_Orig, [this] { return campo(*Qry_Orig, "SIG_ORIGEM"); });
    Qry_Dest->close();
    Qry_Dest->setParamValues({grupo, modelo});
    preencheCombo(CB_Dest, *Qry_Dest, [this] { return campo(*Qry_Dest, "SIG_DESTINO"); });
}

void TPainelTarifaCliente::RB_OrigClick()
{
    semEscolha(CB_Orig);
    habilita({CB_Orig, L_Orig}, RB_Orig->itemIndex() == Informada);
}

// The destination radio does not depend on the levels above it: it stays enabled and just switches
// its own combo. Its setting counts in Execucoes only when given origins are asked for.
void TPainelTarifaCliente::RB_DestClick()
{
    semEscolha(CB_Dest);
    habilita({CB_Dest, L_Dest}, RB_Dest->itemIndex() == Informada);
}

void TPainelTarifaCliente::AdicionaNaLista(QComboBox* combo, QListWidget* lista)
{
    const QString texto = combo->currentText();
    // The same code twice would run the same update twice, so an entry already in the list is
    // ignored. Blank text is ignored as well.
    if (texto.isEmpty() || !lista->findItems(texto, Qt::MatchExactly).isEmpty())
        return;
    lista->addItem(texto);
}

// Watches the panel's combos and lists for three things: Enter in the origin or destination combo
// collects its text, Delete in a list drops an entry, and leaving the group or model combo loads
// what depends on it. Other events go on untouched.
bool TPainelTarifaCliente::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if ((objeto == CB_Orig || objeto == CB_Dest) && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            AdicionaNaLista(static_cast<QComboBox*>(objeto), objeto == CB_Orig ? Lb_Orig : Lb_Dest);
            // Returning true ends the key here, so Enter neither reaches the combo nor travels on
            // to the window.
            return true;
        }
        if ((objeto == Lb_Orig || objeto == Lb_Dest) && tecla == Qt::Key_Delete) {
            Lb_Ae_OrigKeyDown(static_cast<QListWidget*>(objeto));
            return true;
        }
    } else if (evento->type() == QEvent::FocusOut && (objeto == CB_Grp || objeto == CB_Mod)) {
        const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
        // Opening a combo's own drop-down list also takes the focus away, as does switching to
        // another window. Neither means the user is done with the field, and reloading then would
        // clear choices already made further down.
        if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason)
            ExecutaAcao(this, [this, objeto] { objeto == CB_Grp ? CB_GrpExit() : CB_ModExit(); });
    }
    // The focus event is passed on even after the load, since the combo still has to handle losing
    // the focus itself.
    return QWidget::eventFilter(objeto, evento);
}

// Delete in any list box of the panels removes its selected item.
void TPainelTarifaCliente::Lb_Ae_OrigKeyDown(QListWidget* lista)
{
    // Deleting a QListWidgetItem also takes it out of its list. With no current item the pointer
    // is null and the delete does nothing.
    delete lista->currentItem();
}

// Turns the panel's state into the parameter sets to run, checking from the numbers and the date
// down to the destinations. At the first missing field it warns and returns an empty vector, which
// executa takes as nothing to do. Text that is not a number throws instead.
std::vector<ParametrosAtualizacao> TPainelTarifaCliente::Execucoes(const QDateTime& data)
{
    // Checked in this order, one warning at a time: with all three empty, the user hears about the
    // minimum fee alone. The text for the second one differs per kind and comes from the table.
    const std::pair<QLineEdit*, QString> obrigatorios[] = {
        {Edt_TxMin, QStringLiteral("Preenchimento obrigatório do campo Taxa Mínima.")},
        {Edt_Exced, Config.avisoExcedente},
        {Edt_Peso, QStringLiteral("Preenchimento obrigatório do campo Valor Faixa Peso.")}};
    for (const auto& [edit, texto] : obrigatorios)
        if (edit->text().trimmed().isEmpty()) {
            aviso(this, texto);
            return {};
        }
    // The screen passes a null date when the validity field is blank.
    if (data.isNull()) {
        aviso(this, QStringLiteral("Preenchimento obrigatório do campo Vigência."));
        return {};
    }
    // All three are parsed before the group, model and origin are looked at, so a malformed number
    // is reported ahead of a missing choice.
    const Variant excedente = numeroDigitado(Edt_Exced);
    const Variant txMinima = numeroDigitado(Edt_TxMin);
    const Variant peso = numeroDigitado(Edt_Peso);
    // Builds a complete set of twelve parameters. Date and percentages are the same in each set;
    // what varies is a pair per level, a marker and the chosen code. Levels that a choice does not
    // reach are passed empty or null rather than left out.
    auto execucao = [&](const QString& grupo, const QString& qualGrupo, const QString& modelo, const Variant& qualModelo,
                        const QString& origem, const QString& qualOrigem, const QString& destino,
                        const QString& qualDestino) {
        return ParametrosAtualizacao{{QStringLiteral("@DATA"), data},
                                     {QStringLiteral("@EXCEDENTE"), excedente},
                                     {QStringLiteral("@TXMINIMA"), txMinima},
                                     {QStringLiteral("@PESO"), peso},
                                     {QStringLiteral("@GRUPOCLIENTE"), grupo},
                                     {QStringLiteral("@QUALGRUPOCLIENTE"), qualGrupo},
                                     {QStringLiteral("@MODELO"), modelo},
                                     {QStringLiteral("@QUALMODELO"), qualModelo},
                                     {QStringLiteral("@ORIGEM"), origem},
                                     {QStringLiteral("@QUALORIGEM"), qualOrigem},
                                     {QStringLiteral("@DESTINO"), destino},
                                     {QStringLiteral("@QUALDESTINO"), qualDestino}};
    };
    const QString T = QStringLiteral("T"), I = QStringLiteral("I");
    // Without a given group one run covers everything, and the levels below the group carry not
    // even a T.
    if (RB_Grp->itemIndex() != Informada)
        return {execucao(T, {}, {}, Variant(), {}, {}, {}, {})};
    if (CB_Grp->currentIndex() < 0) {
        aviso(this, QStringLiteral("Preenchimento obrigatório do campo Grupo Cliente."));
        return {};
    }
    const QString grupo = codigoItem(CB_Grp);
    if (RB_Mod->itemIndex() != Informada)
        return {execucao(I, grupo, T, Variant(), {}, {}, {}, {})};
    if (CB_Mod->currentIndex() < 0) {
        aviso(this, QStringLiteral("Preenchimento obrigatório do campo Modelo."));
        return {};
    }
    const Variant modelo = modeloItem(CB_Mod);
    // One run for the whole model, with origin and destination both T. The destination radio is
    // not consulted on this path, whatever it shows.
    if (RB_Orig->itemIndex() != Informada)
        return {execucao(I, grupo, I, modelo, T, {}, T, {})};
    // What counts is the list of collected codes. A code still standing in the combo, not yet
    // added with Enter, is not part of the update.
    if (Lb_Orig->count() == 0) {
        aviso(this, QStringLiteral("Preenchimento obrigatório da Lista de Origens."));
        return {};
    }
    const bool porDestino = RB_Dest->itemIndex() == Informada;
    if (porDestino && Lb_Dest->count() == 0) {
        aviso(this, QStringLiteral("Preenchimento obrigatório da Lista de Destinos."));
        return {};
    }
    std::vector<ParametrosAtualizacao> execucoes;
    for (int o = 0; o < Lb_Orig->count(); ++o) {
        const QString origem = Lb_Orig->item(o)->text();
        if (!porDestino) {
            execucoes.push_back(execucao(I, grupo, I, modelo, I, origem, T, {}));
            continue;
        }
        for (int d = 0; d < Lb_Dest->count(); ++d)
            execucoes.push_back(execucao(I, grupo, I, modelo, I, origem, I, Lb_Dest->item(d)->text()));
    }
    return execucoes;
}

// ---- the screen ----------------------------------------------------------------------------------

TFAtualizadorTarifa::TFAtualizadorTarifa(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FAtualizadorTarifa"));
    // Closing the window deletes it along with its children, so no pointer to this screen may be
    // used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint switches off the default title bar buttons and leaves the title alone;
    // the Sair button is the way out that the screen offers.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Atualizador de Tarifa"));
    // Created without a procedure name: the one object serves all kinds, and executa gives it the
    // right procedure before each update.
    m_stored = new korv::db::StoredProc(FDMDataBase->ADODatabase, QString(), this);
    m_stored->setObjectName(QStringLiteral("STORED_ATUALIZA_TARIFA"));
    montaTela();
    // Called after montaTela, when the stored procedure and the datasets already exist below the
    // screen.
    RedirecionaConexaoTarifario(this);
}

void TFAtualizadorTarifa::montaTela()
{
    Tarifa = new TRadioGroupGeral(this);
    Tarifa->setObjectName(QStringLiteral("Tarifa"));
    Tarifa->setTitle(QStringLiteral("Tarifa"));
    // The position of an item is the kind number used throughout: it indexes P, and TarifaClick
    // and BitBtn1Click compare it with 4, 5 and 6. Reordering the items means changing the panels
    // and both of those methods.
    Tarifa->setItems({QStringLiteral("Aérea"), QStringLiteral("Rodoviária"), QStringLiteral("Correio"),
                      QStringLiteral("Carga Expressa"), QStringLiteral("Geral AWB"), QStringLiteral("Expresso AWB TAM"),
                      QStringLiteral("Expresso AWB VARIG"), QStringLiteral("Generalidade")});
    auto* paineis = new QWidget(this);
    auto* pilha = new QGridLayout(paineis);
    pilha->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        Cliente[i] = new TPainelTarifaCliente(i, paineis);
        P.push_back(Cliente[i]);
    }
    // The order of these four must match items 4 to 7 of the kind radio, because P is indexed by
    // the chosen item.
    P.push_back(montaGeralAWB());
    P.push_back(montaExpressoTAM());
    P.push_back(montaExpressoVARIG());
    P.push_back(montaGeneralidade());
    for (int i = 0; i < int(P.size()); ++i) {
        // These panels were created with the screen as parent; here they move into the common
        // container, where they share one grid cell. Each is then hidden explicitly, so showing
        // the window does not bring them all up on top of each other.
        P[i]->setParent(paineis);
        P[i]->setObjectName(QStringLiteral("P%1").arg(i));
        pilha->addWidget(P[i], 0, 0);
        P[i]->hide();
    }
    l_Data = criaRotulo(this, QStringLiteral("l_Data"), QStringLiteral("Vigência"));
    Edt_Data = new korv::ui::MaskEdit(QStringLiteral("90/90/0000;1; "), this);
    Edt_Data->setObjectName(QStringLiteral("Edt_Data"));
    Edt_Data->setMaximumWidth(100);
    // The validity stays closed until a kind that uses one is chosen.
    habilita({Edt_Data, l_Data}, false);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    BitBtn1 = new QPushButton(QStringLiteral("&Atualizar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));

    auto* barra = new QHBoxLayout;
    barra->addWidget(BitBtn1);
    barra->addWidget(Sair);
    barra->addStretch(1);
    barra->addWidget(l_Data);
    barra->addWidget(Edt_Data);
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(Tarifa, 0, Qt::AlignTop);
    corpo->addWidget(paineis, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addLayout(corpo, 1);
    layout->addWidget(StatusBar1);

    connect(Tarifa->grupo(), &QButtonGroup::idClicked, this, [this] { ExecutaAcao(this, [this] { TarifaClick(); }); });
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
    AoClicar(Sair, this, [this] { SairClick(); });
    // This field lies outside the panels, so the loop below does not reach it.
    Edt_Data->installEventFilter(this);
    // Any key in an edit or combo of the panels clears the last verdict.
    for (QWidget* painel : P) {
        // Qt calls the filter installed last first, so on the controls of the client panels the
        // screen sees a key before the panel does, and the verdict is cleared even for an Enter
        // that the panel then consumes. The loop runs once: controls added to a panel afterwards,
        // like the fee form of TarifaClick, are not covered.
        for (QLineEdit* edit : painel->findChildren<QLineEdit*>())
            edit->installEventFilter(this);
        // The focus handling of eventFilter depends on this loop too: it is what puts the filter
        // on CB_Ge_Grp and CB_GeralAWB_Transp.
        for (QComboBox* combo : painel->findChildren<QComboBox*>())
            combo->installEventFilter(this);
    }
}

// Builds the panel with two levels, group and model, and one percentage. It has no handlers of its
// own for leaving a field; the screen's eventFilter loads the models when CB_Ge_Grp loses the
// focus.
QWidget* TFAtualizadorTarifa::montaGeneralidade()
{
    auto* caixa = new QGroupBox(QStringLiteral("Generalidade"), this);
    RB_Ge_Grp = criaRadio(caixa, QStringLiteral("RB_Ge_Grp"), {});
    CB_Ge_Grp = criaCombo(caixa, QStringLiteral("CB_Ge_Grp"));
    L_Ge_Grp = criaRotulo(caixa, QStringLiteral("L_Ge_Grp"), QStringLiteral("Grupo"));
    RB_Ge_Mod = criaRadio(caixa, QStringLiteral("RB_Ge_Mod"), {});
    CB_Ge_Mod = criaCombo(caixa, QStringLiteral("CB_Ge_Mod"));
    L_Ge_Mod = criaRotulo(caixa, QStringLiteral("L_Ge_Mod"), QStringLiteral("Modelo"));
    L_Ge_Modelo = criaRotulo(caixa, QStringLiteral("L_Ge_Modelo"), QStringLiteral("Modelo"));
    Edt_Ge_Porc = criaEdit(caixa, QStringLiteral("Edt_Ge_Porc"));
    L_Ge_Porc = criaRotulo(caixa, QStringLiteral("L_Ge_Porc"), QStringLiteral("Porcentagem"));
    auto* grade = new QGridLayout(caixa);
    grade->addWidget(criaRotulo(caixa, QStringLiteral("L_Ge_Grupo"), QStringLiteral("Grupo Cliente")), 0, 0);
    grade->addWidget(RB_Ge_Grp, 0, 1);
    grade->addWidget(L_Ge_Grp, 0, 2);
    grade->addWidget(CB_Ge_Grp, 0, 3);
    grade->addWidget(L_Ge_Modelo, 1, 0);
    grade->addWidget(RB_Ge_Mod, 1, 1);
    grade->addWidget(L_Ge_Mod, 1, 2);
    grade->addWidget(CB_Ge_Mod, 1, 3);
    grade->addWidget(L_Ge_Porc, 2, 0);
    grade->addWidget(Edt_Ge_Porc, 2, 1);
    // Row 3 holds nothing and takes the spare height, which keeps the rows above it together at
    // the top.
    grade->setRowStretch(3, 1);
    auto* conexao = FDMDataBase->ADODatabase;
    Qry_Ge_Grp = new korv::db::Dataset(conexao,
                                       QStringLiteral("select distinct i.sig_grupocliente, g.descricao from dbo.generalidadeitem i "
                                                      "join dbo.grupocliente g on g.sigla = i.sig_grupocliente"),
                                       this);
    Qry_Ge_Grp->setObjectName(QStringLiteral("Qry_Ge_Grp"));
    // Both the group and the model bring a column called "descricao", so the model's gets an
    // alias. CB_Ge_GrpExit reads it as DESCRICAO_1; the alias and that name must change together.
    Qry_Ge_Mod = new korv::db::Dataset(
        conexao,
        QStringLiteral("select distinct i.sig_grupocliente, g.descricao, i.seq_generalidade, s.descricao as descricao_1 "
                       "from dbo.generalidadeitem i "
                       "join dbo.generalidade s on s.sig_grupocliente = i.sig_grupocliente and s.sequencia = i.seq_generalidade "
                       "join dbo.grupocliente g on g.sigla = i.sig_grupocliente "
                       "where i.sig_grupocliente = :sig_grupocliente"),
        this);
    Qry_Ge_Mod->setObjectName(QStringLiteral("Qry_Ge_Mod"));
    connect(RB_Ge_Grp->grupo(), &QButtonGroup::idClicked, this, [this] { RB_Ge_GrpClick(); });
    connect(RB_Ge_Mod->grupo(), &QButtonGroup::idClicked, this, [this] { RB_Ge_ModClick(); });
    connect(CB_Ge_Grp, &QComboBox::activated, this, [this] { semEscolha(CB_Ge_Mod); });
    return caixa;
}

// Builds the panel whose levels are carrier and origin. It follows the same pattern as the client
// panels, but origins here are chosen one at a time in a combo and not collected in a list.
QWidget* TFAtualizadorTarifa::montaGeralAWB()
{
    auto* caixa = new QGroupBox(QStringLiteral("Geral AWB"), this);
    RB_GeralAWB = criaRadio(caixa, QStringLiteral("RB_GeralAWB"), {});
    CB_GeralAWB_Transp = criaCombo(caixa, QStringLiteral("CB_GeralAWB_Transp"));
    L_GeralAWB_Transp = criaRotulo(caixa, QStringLiteral("L_GeralAWB_Transp"), QStringLiteral("Transportadora"));
    RB_GeralAWB_Origem = criaRadio(caixa, QStringLiteral("RB_GeralAWB_Origem"), {});
    CB_GeralAWB_Origem = criaCombo(caixa, QStringLiteral("CB_GeralAWB_Origem"));
    L_GeralAWB_Origem = criaRotulo(caixa, QStringLiteral("L_GeralAWB_Origem"), QStringLiteral("Origem"));
    L_AWBGeral_Origem = criaRotulo(caixa, QStringLiteral("L_AWBGeral_Origem"), QStringLiteral("Origem"));
    Edt_GeralAWB_Porc = criaEdit(caixa, QStringLiteral("Edt_GeralAWB_Porc"));
    L_GeralAWB_Porc = criaRotulo(caixa, QStringLiteral("L_GeralAWB_Porc"), QStringLiteral("Porcentagem"));
    auto* grade = new QGridLayout(caixa);
    grade->addWidget(criaRotulo(caixa, QStringLiteral("L_GeralAWB"), QStringLiteral("Transportadora")), 0, 0);
    grade->addWidget(RB_GeralAWB, 0, 1);
    grade->addWidget(L_GeralAWB_Transp, 0, 2);
    grade->addWidget(CB_GeralAWB_Transp, 0, 3);
    grade->addWidget(L_AWBGeral_Origem, 1, 0);
    grade->addWidget(RB_GeralAWB_Origem, 1, 1);
    grade->addWidget(L_GeralAWB_Origem, 1, 2);
    grade->addWidget(CB_GeralAWB_Origem, 1, 3);
    grade->addWidget(L_GeralAWB_Porc, 2, 0);
    grade->addWidget(Edt_GeralAWB_Porc, 2, 1);
    grade->setRowStretch(3, 1);
    auto* conexao = FDMDataBase->ADODatabase;
    Qry_Transportadora_Geral = new korv::db::Dataset(
        conexao,
        QStringLiteral("select distinct w.sig_transportadora, t.nome from dbo.tarawb w "
                       "join dbo.transportadora t on t.sigla = w.sig_transportadora"),
        this);
    Qry_Transportadora_Geral->setObjectName(QStringLiteral("Qry_Transportadora_Geral"));
    // Origins are limited to those the chosen carrier has in the tariff table; the parameter is
    // set in CB_GeralAWB_TranspExit.
    Qry_Origem_Geral = new korv::db::Dataset(
        conexao,
        QStringLiteral("select distinct w.sig_transportadora, w.sig_origem from dbo.tarawb w "
                       "where w.sig_transportadora = :sig_transportadora"),
        this);
    Qry_Origem_Geral->setObjectName(QStringLiteral("Qry_Origem_Geral"));
    connect(RB_GeralAWB->grupo(), &QButtonGroup::idClicked, this, [this] { RB_GeralAWBClick(); });
    connect(RB_GeralAWB_Origem->grupo(), &QButtonGroup::idClicked, this, [this] { RB_GeralAWB_OrigemClick(); });
    // Origins hang on the carrier, so picking a carrier drops the origin chosen for the former
    // one. The new list is loaded only when the focus leaves the combo.
    connect(CB_GeralAWB_Transp, &QComboBox::activated, this, [this] { semEscolha(CB_GeralAWB_Origem); });
    return caixa;
}

// Builds the simplest panel: one carrier choice and one percentage, with no dependent list, so
// nothing has to be loaded when a field is left.
QWidget* TFAtualizadorTarifa::montaExpressoTAM()
{
    auto* caixa = new QGroupBox(QStringLiteral("Expresso AWB TAM"), this);
    RB_ExpAWB = criaRadio(caixa, QStringLiteral("RB_ExpAWB"), {});
    CB_ExpAWB_Transp = criaCombo(caixa, QStringLiteral("CB_ExpAWB_Transp"));
    L_ExpAWB_Transp = criaRotulo(caixa, QStringLiteral("L_ExpAWB_Transp"), QStringLiteral("Transportadora"));
    Edt_ExpAWB_Porc = criaEdit(caixa, QStringLiteral("Edt_ExpAWB_Porc"));
    L_ExpAWB_Porc = criaRotulo(caixa, QStringLiteral("L_ExpAWB_Porc"), QStringLiteral("Porcentagem"));
    auto* grade = new QGridLayout(caixa);
    grade->addWidget(criaRotulo(caixa, QStringLiteral("L_ExpAWB"), QStringLiteral("Transportadora")), 0, 0);
    grade->addWidget(RB_ExpAWB, 0, 1);
    grade->addWidget(L_ExpAWB_Transp, 0, 2);
    grade->addWidget(CB_ExpAWB_Transp, 0, 3);
    grade->addWidget(L_ExpAWB_Porc, 1, 0);
    grade->addWidget(Edt_ExpAWB_Porc, 1, 1);
    grade->setRowStretch(2, 1);
    Qry_Transportadora_Expressa = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select distinct w.sig_transportadora, t.nome from dbo.tarawbexpressa w "
                       "join dbo.transportadora t on t.sigla = w.sig_transportadora"),
        this);
    Qry_Transportadora_Expressa->setObjectName(QStringLiteral("Qry_Transportadora_Expressa"));
    connect(RB_ExpAWB->grupo(), &QButtonGroup::idClicked, this, [this] { RB_ExpAWBClick(); });
    return caixa;
}

QWidget* TFAtualizadorTarifa::montaExpressoVARIG()
{
    auto* caixa = new QGroupBox(QStringLiteral("Expresso AWB VARIG"), this);
    RB_ExpAWBVRG = criaRadio(caixa, QStringLiteral("RB_ExpAWBVRG"), {});
    CB_ExpAWB_TranspVRG = criaCombo(caixa, QStringLiteral("CB_ExpAWB_TranspVRG"));
    L_ExpAWB_TranspVRG = criaRotulo(caixa, QStringLiteral("L_ExpAWB_TranspVRG"), QStringLiteral("Transportadora"));
    Edt_ExpAWB_PorcVRG = criaEdit(caixa, QStringLiteral("Edt_ExpAWB_PorcVRG"));
    L_ExpAWB_PorcVRG = criaRotulo(caixa, QStringLiteral("L_ExpAWB_PorcVRG"), QStringLiteral("Valor"));
    ckPercento = new QCheckBox(QStringLiteral("Reajuste Percentual"), caixa);
    ckPercento->setObjectName(QStringLiteral("ckPercento"));
    // The adjustment starts out as a percentage. The box is not touched when the panel is reset,
    // so the user's setting holds for the following updates.
    ckPercento->setChecked(true);
    auto* grade = new QGridLayout(caixa);
    grade->addWidget(criaRotulo(caixa, QStringLiteral("L_ExpAWBVRG"), QStringLiteral("Transportadora")), 0, 0);
    grade->addWidget(RB_ExpAWBVRG, 0, 1);
    grade->addWidget(L_ExpAWB_TranspVRG, 0, 2);
    grade->addWidget(CB_ExpAWB_TranspVRG, 0, 3);
    grade->addWidget(L_ExpAWB_PorcVRG, 1, 0);
    grade->addWidget(Edt_ExpAWB_PorcVRG, 1, 1);
    grade->addWidget(ckPercento, 1, 2, 1, 2);
    // Row 2 carries just this heading. Row 3 below it is left free for the fee form that
    // TarifaClick puts there, and the stretch that follows gives that form the spare height.
    grade->addWidget(criaRotulo(caixa, QStringLiteral("L_ExpAWB_Taxas"), QStringLiteral("Aplicar nas seguintes taxas:")), 2,
                     0, 1, 4);
    grade->setRowStretch(3, 1);
    Qry_Transportadora_ExpressaVRG = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select distinct w.sig_transportadora, t.nome from dbo.tarawbexpressavarig w "
                       "join dbo.transportadora t on t.sigla = w.sig_transportadora"),
        this);
    Qry_Transportadora_ExpressaVRG->setObjectName(QStringLiteral("Qry_Transportadora_ExpressaVRG"));
    connect(RB_ExpAWBVRG->grupo(), &QButtonGroup::idClicked, this, [this] { RB_ExpAWBVRGClick(); });
    return caixa;
}

// ---- kind choice and panels ------------------------------------------------------------------------

void TFAtualizadorTarifa::TarifaClick()
{
    for (QWidget* painel : P)
        painel->hide();
    Edt_Data->setValue(QString());
    habilita({Edt_Data, l_Data}, false);
    StatusBar1->clearMessage();
    const int tipo = Tarifa->itemIndex();
    if (tipo < 0)
        return;
    P[tipo]->show();
    if (tipo < 4)
        Cliente[tipo]->Prepara();
    else if (tipo == 4)
        preparaGeralAWB();
    else if (tipo == 5)
        preparaExpresso(RB_ExpAWB, CB_ExpAWB_Transp, Edt_ExpAWB_Porc, L_ExpAWB_Transp, Qry_Transportadora_Expressa);
    else if (tipo == 6) {
        preparaExpresso(RB_ExpAWBVRG, CB_ExpAWB_TranspVRG, Edt_ExpAWB_PorcVRG, L_ExpAWB_TranspVRG,
                        Qry_Transportadora_ExpressaVRG);
        // The fee form is created the first time this kind is chosen and reused afterwards, while
        // its fees are loaded again on each choice. The cast holds because montaExpressoVARIG
        // gives this panel a QGridLayout.
        if (!FrmTaxas) {
            FrmTaxas = new TFrmAtualizaTarifaTaxas(P[6]);
            static_cast<QGridLayout*>(P[6]->layout())->addWidget(FrmTaxas, 3, 0, 1, 4);
        }
        FrmTaxas->CarregaTaxas(QStringLiteral("TARAWBEXPRESSAVARIGDETALHE"));
    } else
        preparaGeneralidade();
    // Kinds 4 and 5 pass no date to their procedures, so the field stays closed for them.
    habilita({Edt_Data, l_Data}, tipo != 4 && tipo != 5);
}

// Returns the panel to all groups, with the group list read anew, the percentage blank and the
// model level closed. As with the client panels, the model radio is left without a choice until a
// group is asked for.
void TFAtualizadorTarifa::preparaGeneralidade()
{
    preencheCombo(CB_Ge_Grp, *Qry_Ge_Grp, [this] {
        return campo(*Qry_Ge_Grp, "SIG_GRUPOCLIENTE") + QLatin1Char('-') + campo(*Qry_Ge_Grp, "DESCRICAO");
    });
    RB_Ge_Grp->setItemIndex(Todos);
    habilita({CB_Ge_Grp, L_Ge_Grp}, false);
    Edt_Ge_Porc->clear();
    habilita({Edt_Ge_Porc, L_Ge_Porc}, true);
    RB_Ge_Mod->setItemIndex(-1);
    semEscolha(CB_Ge_Mod);
    habilita({RB_Ge_Mod, CB_Ge_Mod, L_Ge_Mod, L_Ge_Modelo}, false);
}

// Same reset for the carrier and origin levels: all carriers chosen, carrier list reread, origin
// radio at no choice. BitBtn1Click calls it again after an update, so the next one starts from an
// empty percentage.
void TFAtualizadorTarifa::preparaGeralAWB()
{
    preencheCombo(CB_GeralAWB_Transp, *Qry_Transportadora_Geral, [this] {
        return campo(*Qry_Transportadora_Geral, "SIG_TRANSPORTADORA") + QLatin1Char('-') +
               campo(*Qry_Transportadora_Geral, "NOME");
    });
    RB_GeralAWB->setItemIndex(Todos);
    Edt_GeralAWB_Porc->clear();
    habilita({Edt_GeralAWB_Porc, L_GeralAWB_Porc}, true);
    habilita({CB_GeralAWB_Transp, L_GeralAWB_Transp}, false);
    RB_GeralAWB_Origem->setItemIndex(-1);
    semEscolha(CB_GeralAWB_Origem);
    habilita({RB_GeralAWB_Origem, CB_GeralAWB_Origem, L_GeralAWB_Origem, L_AWBGeral_Origem}, false);
}

// Serves both express kinds, which differ only in the controls and the query handed in. The label
// passed is the one beside the carrier combo, enabled and disabled together with it.
void TFAtualizadorTarifa::preparaExpresso(TRadioGroupGeral* radio, QComboBox* combo, QLineEdit* valor, QLabel* rotulo,
                                          korv::db::Dataset* consulta)
{
    preencheCombo(combo, *consulta, [consulta] {
        return campo(*consulta, "SIG_TRANSPORTADORA") + QLatin1Char('-') + campo(*consulta, "NOME");
    });
    radio->setItemIndex(Todos);
    valor->clear();
    valor->setEnabled(true);
    habilita({combo, rotulo}, false);
}

void TFAtualizadorTarifa::RB_Ge_GrpClick()
{
    semEscolha(CB_Ge_Grp);
    semEscolha(CB_Ge_Mod);
    Edt_Ge_Porc->clear();
    const bool informada = RB_Ge_Grp->itemIndex() == Informada;
    RB_Ge_Mod->setItemIndex(informada ? Todos : -1);
    habilita({RB_Ge_Mod, L_Ge_Modelo, CB_Ge_Grp, L_Ge_Grp}, informada);
    habilita({CB_Ge_Mod, L_Ge_Mod}, false);
}

// Loads the models of the chosen group as "number-description" texts; modeloItem later takes the
// number back out of them.
void TFAtualizadorTarifa::CB_Ge_GrpExit()
{
    Qry_Ge_Mod->close();
    Qry_Ge_Mod->setParamValues({codigoItem(CB_Ge_Grp)});
    preencheCombo(CB_Ge_Mod, *Qry_Ge_Mod, [this] {
        return campo(*Qry_Ge_Mod, "SEQ_GENERALIDADE") + QLatin1Char('-') + campo(*Qry_Ge_Mod, "DESCRICAO_1");
    });
}

void TFAtualizadorTarifa::RB_Ge_ModClick()
{
    semEscolha(CB_Ge_Mod);
    habilita({CB_Ge_Mod, L_Ge_Mod}, RB_Ge_Mod->itemIndex() == Informada);
}

void TFAtualizadorTarifa::RB_GeralAWBClick()
{
    Edt_GeralAWB_Porc->clear();
    semEscolha(CB_GeralAWB_Transp);
    semEscolha(CB_GeralAWB_Origem);
    const bool informada = RB_GeralAWB->itemIndex() == Informada;
    habilita({CB_GeralAWB_Transp, L_GeralAWB_Transp, RB_GeralAWB_Origem, L_AWBGeral_Origem}, informada);
    RB_GeralAWB_Origem->setItemIndex(informada ? Todos : -1);
    habilita({CB_GeralAWB_Origem, L_GeralAWB_Origem}, false);
}

void TFAtualizadorTarifa::RB_GeralAWB_OrigemClick()
{
    semEscolha(CB_GeralAWB_Origem);
    habilita({CB_GeralAWB_Origem, L_GeralAWB_Origem}, RB_GeralAWB_Origem->itemIndex() == Informada);
}

// Runs when the focus leaves the carrier combo and replaces the origin list by that of the carrier
// whose code precedes the hyphen. The choice of origin is empty afterwards, even if the carrier is
// unchanged.
void TFAtualizadorTarifa::CB_GeralAWB_TranspExit()
{
    Qry_Origem_Geral->close();
    Qry_Origem_Geral->setParamValues({codigoItem(CB_GeralAWB_Transp)});
    preencheCombo(CB_GeralAWB_Origem, *Qry_Origem_Geral, [this] { return campo(*Qry_Origem_Geral, "SIG_ORIGEM"); });
}

void TFAtualizadorTarifa::RB_ExpAWBClick()
{
    Edt_ExpAWB_Porc->clear();
    semEscolha(CB_ExpAWB_Transp);
    habilita({CB_ExpAWB_Transp, L_ExpAWB_Transp}, RB_ExpAWB->itemIndex() == Informada);
}

// Leaves the fee form and the percentage box as they are; only the amount and the carrier are
// dropped.
void TFAtualizadorTarifa::RB_ExpAWBVRGClick()
{
    Edt_ExpAWB_PorcVRG->clear();
    semEscolha(CB_ExpAWB_TranspVRG);
    habilita({CB_ExpAWB_TranspVRG, L_ExpAWB_TranspVRG}, RB_ExpAWBVRG->itemIndex() == Informada);
}

// Handles the validity field, the controls of the panels and the two combos that load a dependent
// list. Apart from Backspace in the date, nothing is held back, so typing works as usual while the
// verdict is being cleared.
bool TFAtualizadorTarifa::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        if (objeto == Edt_Data) {
            if (static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Backspace) {
                Edt_DataKeyPress();
                // The key must stop here; otherwise the edit would go on to apply its own
                // Backspace to the field just cleared.
                return true;
            }
        } else {
            Edt_ExpAWB_PorcKeyDown();
        }
    } else if (evento->type() == QEvent::FocusOut && (objeto == CB_Ge_Grp || objeto == CB_GeralAWB_Transp)) {
        const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
        // As in the panels, the opening of a drop-down list or a change of window does not count
        // as leaving the combo.
        if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason)
            ExecutaAcao(this, [this, objeto] { objeto == CB_Ge_Grp ? CB_Ge_GrpExit() : CB_GeralAWB_TranspExit(); });
    }
    return QWidget::eventFilter(objeto, evento);
}

// Backspace in the validity clears the whole field.
void TFAtualizadorTarifa::Edt_DataKeyPress()
{
    Edt_Data->setValue(QString());
}

// A key in any edit or combo of the panels clears the last verdict.
void TFAtualizadorTarifa::Edt_ExpAWB_PorcKeyDown()
{
    StatusBar1->clearMessage();
}

// ---- updates ---------------------------------------------------------------------------------------

QDateTime TFAtualizadorTarifa::dataVigencia()
{
    if (Edt_Data->isBlank())
        return {};
    // Unfilled mask positions are blanks, and d and M take one or two digits: "5 /3 /2024" becomes
    // "5/3/2024", the fifth of March.
    const QString digitada = Edt_Data->text().remove(QLatin1Char(' '));
    const QDate data = QDate::fromString(digitada, QStringLiteral("d/M/yyyy"));
    // Text such as "31/2/2024" fits the pattern but is no calendar day, and is refused here.
    if (!data.isValid())
        throw std::runtime_error(
            QStringLiteral("'%1' não é uma data válida.").arg(digitada).toStdString());
    return QDateTime(data, QTime(0, 0));
}

// Collects the parameter sets for the chosen kind, runs them and resets the panel. The reset comes
// after a completed update, a cancelled one and a refused one alike. An exception, for instance
// from a malformed number or date, skips it, so what the user typed stays there to be corrected.
void TFAtualizadorTarifa::BitBtn1Click()
{
    StatusBar1->clearMessage();
    const int tipo = Tarifa->itemIndex();
    if (tipo < 0) {
        Edt_Data->setValue(QString());
        return;
    }
    if (tipo < 4) {
        TPainelTarifaCliente* painel = Cliente[tipo];
        const QDateTime data = Edt_Data->isBlank() ? QDateTime() : dataVigencia();
        executa(painel->Config.procedimento, painel->Execucoes(data), painel->Config.concluida, painel->Config.cancelada);
        painel->Prepara();
    } else if (tipo == 4) {
        executa(QStringLiteral("STORED_ATUALIZA_TARIFA_AWB_GERAL"), execucoesGeralAWB(),
                QStringLiteral("Atualização da Tarifa Geral AWB. [ Concluída ]"),
                QStringLiteral("Atualização da Tarifa Geral AWB. [ Cancelada ]"));
        preparaGeralAWB();
    } else if (tipo == 5) {
        executa(QStringLiteral("STORED_ATUALIZA_TARIFA_AWB_EXPRESSA"), execucoesExpressoTAM(),
                QStringLiteral("Atualização da Tarifa Expressa AWB TAM. [ Concluída ]"),
                QStringLiteral("Atualização da Tarifa Expressa AWB TAM. [ Cancelada ]"));
        preparaExpresso(RB_ExpAWB, CB_ExpAWB_Transp, Edt_ExpAWB_Porc, L_ExpAWB_Transp, Qry_Transportadora_Expressa);
    } else if (tipo == 6) {
        // The component gets a name that differs from the procedure's. It has to be set here,
        // since executa leaves the name alone for this kind and for the last one.
        m_stored->setObjectName(QStringLiteral("STORED_ATUALIZA_TARIFA_AWB_EXPRESSAVRG"));
        executa(QStringLiteral("STORED_ATUALIZA_TARIFA_AWB_EXPRESSA_VRG"), execucoesExpressoVARIG(),
                QStringLiteral("Atualização da Tarifa Expressa AWB VARIG. [ Concluída ]"),
                QStringLiteral("Atualização da Tarifa Expressa AWB VARIG. [ Cancelada ]"));
        preparaExpresso(RB_ExpAWBVRG, CB_ExpAWB_TranspVRG, Edt_ExpAWB_PorcVRG, L_ExpAWB_TranspVRG,
                        Qry_Transportadora_ExpressaVRG);
    } else {
        m_stored->setObjectName(QStringLiteral("STORED_ATUALIZA_TARIFA_GENERALIDADE"));
        executa(QStringLiteral("STORED_ATUALIZA_GENERALIDADE"), execucoesGeneralidade(),
                QStringLiteral("Atualização da Generalidade. [ Concluída ]"),
                QStringLiteral("Atualização da Generalidade. [ Cancelada ]"));
        preparaGeneralidade();
    }
    // The date is blanked but not closed, because the same kind is still chosen and may need one
    // for the next update.
    Edt_Data->setValue(QString());
}

// Runs the sets one after the other as a single unit: they are all committed or all rolled back.
// Each run reports through the output parameter @RETORNA, and anything but "OK" stops the series.
// With six sets and an "ERRO" from the fourth, the first three are undone and the last two are not
// run.
void TFAtualizadorTarifa::executa(const QString& procedimento, const std::vector<ParametrosAtualizacao>& execucoes,
                                  const QString& concluida, const QString& cancelada)
{
    // An empty list means a missing field was already reported; no transaction is opened and the
    // status bar stays blank.
    if (execucoes.empty())
        return;
    CursorEspera espera;
    // The component is named after its procedure, but for the two kinds whose component has a
    // name of its own (set by the caller).
    if (!procedimento.contains(QLatin1String("GENERALIDADE")) && !procedimento.endsWith(QLatin1String("_VRG")))
        m_stored->setObjectName(procedimento);
    // The name goes in before the redirection and before the parameters are touched, since both
    // work on the procedure set here.
    m_stored->setProcedureName(procedimento);
    RedirecionaStored(*m_stored);
    korv::db::Transaction transacao(*m_stored->connection());
    QString resposta;
    for (const ParametrosAtualizacao& execucao : execucoes) {
        m_stored->close();
        // The object is shared by all kinds and by all runs of a series. Emptying the inputs first
        // keeps a value of an earlier run from reaching this one through a parameter that the
        // current set does not mention.
        for (korv::db::Param& parametro : m_stored->parameters())
            if (parametro.isInput())
                parametro.value = Variant();
        // The result of findParam is used without a test, so each name in a set must be a
        // parameter of the procedure.
        for (const auto& [parametro, valor] : execucao)
            m_stored->findParam(parametro)->value = valor;
        m_stored->execute();
        resposta = m_stored->findParam(QStringLiteral("@RETORNA"))->value.toString().trimmed();
        if (resposta != QLatin1String("OK"))
            break;
    }
    // The decision rests on the last answer, which is enough because the loop goes on only after
    // an "OK".
    if (resposta == QLatin1String("OK"))
        transacao.commit();
    else
        transacao.rollback();
    if (resposta == QLatin1String("OK"))
        StatusBar1->showMessage(concluida);
    else if (resposta == QLatin1String("ERRO"))
        StatusBar1->showMessage(cancelada);
}

// Gives at most one set, since group and model are single choices here. Percentage and validity
// are both mandatory; a date that is filled in but wrong throws from dataVigencia.
std::vector<ParametrosAtualizacao> TFAtualizadorTarifa::execucoesGeneralidade()
{
    if (Edt_Ge_Porc->text().trimmed().isEmpty()) {
        aviso(this, QStringLiteral("Preenchimento obrigatório do campo Porcentagem."));
        return {};
    }
    if (Edt_Data->isBlank()) {
        aviso(this, QStringLiteral("Preenchimento obrigatório do campo Vigência."));
        return {};
    }
    const QDateTime data = dataVigencia();
    const Variant porcentagem = numeroDigitado(Edt_Ge_Porc);
    auto execucao = [&](const QString& grupo, const QString& qualGrupo, const QString& modelo, const Variant& qualModelo) {
        return ParametrosAtualizacao{{QStringLiteral("@DATA"), data},
                                     {QStringLiteral("@PORCENTAGEM"), porcentagem},
                                     {QStringLiteral("@GRUPOCLIENTE"), grupo},
                                     {QStringLiteral("@QUALGRUPOCLIENTE"), qualGrupo},
                                     {QStringLiteral("@MODELO"), modelo},
                                     {QStringLiteral("@QUALMODELO"), qualModelo}};
    };
    if (RB_Ge_Grp->itemIndex() != Informada)
        return {execucao(QStringLiteral("T"), {}, {}, Variant())};
    if (CB_Ge_Grp->currentIndex() < 0) {
        aviso(this, QStringLiteral("Preenchimento obrigatório do campo Grupo Cliente."));
        return {};
    }
    if (RB_Ge_Mod->itemIndex() != Informada)
        return {execucao(QStringLiteral("I"), codigoItem(CB_Ge_Grp), QStringLiteral("T"), Variant())};
    if (CB_Ge_Mod->currentIndex() < 0) {
        aviso(this, QStringLiteral("Preenchimento obrigatório do campo Modelo."));
        return {};
    }
    return {execucao(QStringLiteral("I"), codigoItem(CB_Ge_Grp), QStringLiteral("I"), modeloItem(CB_Ge_Mod))};
}

// Gives one set or none. Each of the three branches checks everything it needs at once, so its
// warning names all the mandatory fields and not just the missing one.
std::vector<ParametrosAtualizacao> TFAtualizadorTarifa::execucoesGeralAWB()
{
    const bool semPorcentagem = Edt_GeralAWB_Porc->text().trimmed().isEmpty();
    ParametrosAtualizacao execucao;
    if (RB_GeralAWB->itemIndex() != Informada) {
        if (semPorcentagem) {
            aviso(this, QStringLiteral("Preenchimento obrigatório do campo Porcentagem."));
            return {};
        }
        execucao = {{QStringLiteral("@TRANSPORTADORA"), QStringLiteral("T")},
                    {QStringLiteral("@QUALTRANSP"), QString()},
                    {QStringLiteral("@ORIGEM"), QString()},
                    {QStringLiteral("@QUALORIGEM"), QString()}};
    } else if (RB_GeralAWB_Origem->itemIndex() != Informada) {
        if (semPorcentagem || CB_GeralAWB_Transp->currentIndex() < 0) {
            aviso(this, QStringLiteral("Preenchimento obrigatório dos campos Porcentagem e Transportadora."));
            return {};
        }
        execucao = {{QStringLiteral("@TRANSPORTADORA"), QStringLiteral("I")},
                    {QStringLiteral("@QUALTRANSP"), codigoItem(CB_GeralAWB_Transp)},
                    {QStringLiteral("@ORIGEM"), QStringLiteral("T")},
                    {QStringLiteral("@QUALORIGEM"), QString()}};
    } else {
        if (semPorcentagem || CB_GeralAWB_Transp->currentIndex() < 0 || CB_GeralAWB_Origem->currentIndex() < 0) {
            aviso(this, QStringLiteral("Preenchimento obrigatório dos campos Porcentagem, Transportadora e Origem."));
            return {};
        }
        // The origin items are bare codes, so the whole text is sent, whereas the carrier's code
        // has to be cut from "code-name".
        execucao = {{QStringLiteral("@TRANSPORTADORA"), QStringLiteral("I")},
                    {QStringLiteral("@QUALTRANSP"), codigoItem(CB_GeralAWB_Transp)},
                    {QStringLiteral("@ORIGEM"), QStringLiteral("I")},
                    {QStringLiteral("@QUALORIGEM"), CB_GeralAWB_Origem->currentText().trimmed()}};
    }
    // Common to the three branches. It is parsed only now, when the field is known to be filled.
    execucao.emplace_back(QStringLiteral("@PORCENTAGEM"), numeroDigitado(Edt_GeralAWB_Porc));
    return {execucao};
}

std::vector<ParametrosAtualizacao> TFAtualizadorTarifa::execucoesExpressoTAM()
{
    const bool semPorcentagem = Edt_ExpAWB_Porc->text().trimmed().isEmpty();
    const bool informada = RB_ExpAWB->itemIndex() == Informada;
    if (!informada && semPorcentagem) {
        aviso(this, QStringLiteral("Preenchimento obrigatório do campo Porcentagem."));
        return {};
    }
    if (informada && (semPorcentagem || CB_ExpAWB_Transp->currentIndex() < 0)) {
        aviso(this, QStringLiteral("Preenchimento obrigatório dos campos Porcentagem e Transportadora."));
        return {};
    }
    // From the outside in, the braces are the vector, its single set and the pairs in it.
    return {{{QStringLiteral("@TRANSPORTADORA"), informada ? QStringLiteral("I") : QStringLiteral("T")},
             {QStringLiteral("@QUALTRANSP"), informada ? codigoItem(CB_ExpAWB_Transp) : QString()},
             {QStringLiteral("@PORCENTAGEM"), numeroDigitado(Edt_ExpAWB_Porc)}}};
}

// Every carrier choice passes the fee flags, the kind of adjustment, the validity and, per fee
// column, whether a zero fee is raised too.
std::vector<ParametrosAtualizacao> TFAtualizadorTarifa::execucoesExpressoVARIG()
{
    const bool semValor = Edt_ExpAWB_PorcVRG->text().trimmed().isEmpty();
    const bool informada = RB_ExpAWBVRG->itemIndex() == Informada;
    if (!informada && semValor) {
        aviso(this, QStringLiteral("Preenchimento obrigatório do campo Porcentagem."));
        return {};
    }
    // The fee form needs no check here: with no fee ticked, the flags simply go out as false.
    if (informada && (semValor || CB_ExpAWB_TranspVRG->currentIndex() < 0)) {
        aviso(this, QStringLiteral("Preenchimento obrigatório dos campos Porcentagem e Transportadora."));
        return {};
    }
    // executa would set the procedure as well, but only after the set is built. The loop below
    // asks the object for the parameters of this very procedure, which until now may still have
    // been that of another kind.
    m_stored->setProcedureName(QStringLiteral("STORED_ATUALIZA_TARIFA_AWB_EXPRESSA_VRG"));
    RedirecionaStored(*m_stored);
    ParametrosAtualizacao execucao = {
        {QStringLiteral("@TRANSPORTADORA"), informada ? QStringLiteral("I") : QStringLiteral("T")},
        {QStringLiteral("@QUALTRANSP"), informada ? codigoItem(CB_ExpAWB_TranspVRG) : QString()},
        {QStringLiteral("@PORCENTAGEM"), numeroDigitado(Edt_ExpAWB_PorcVRG)},
        {QStringLiteral("@VIGENCIA"), Edt_Data->isBlank() ? QDateTime() : dataVigencia()},
        {QStringLiteral("@APLICA_PERCENTAGEM"), ckPercento->isChecked()}};
    // Collects the columns whose zero fees are to be raised as well; with A and C ticked and B
    // not, the procedure gets "A,C".
    QStringList quandoZero;
    bool ultimaQuandoZero = false;
    // The form exists once this kind has been shown; without it the loop runs over an empty list.
    for (const TFrmAtualizaTarifaTaxas::Taxa& taxa : FrmTaxas ? FrmTaxas->taxas() : std::vector<TFrmAtualizaTarifaTaxas::Taxa>{}) {
        if (taxa.coluna.isEmpty())
            continue;
        // A fee column without a matching parameter abandons the whole update with a warning, so
        // executa can rely on finding each column it is given.
        if (!m_stored->findParam(QLatin1Char('@') + taxa.coluna)) {
            aviso(this, QStringLiteral("Coluna: ") + taxa.coluna + QStringLiteral(" não identificada."));
            return {};
        }
        // Ticked or not, each named column sends its flag, so the procedure is told explicitly
        // which fees to leave alone.
        execucao.emplace_back(QLatin1Char('@') + taxa.coluna, taxa.sel->isChecked());
        ultimaQuandoZero = taxa.aplicaQuandoZerado->isChecked();
        if (ultimaQuandoZero)
            quandoZero << taxa.coluna;
    }
    execucao.emplace_back(QStringLiteral("@APLICA_QUANDO_ZERO"), ultimaQuandoZero);
    execucao.emplace_back(QStringLiteral("@COLUNAS_QUANDO_ZERO"), quandoZero.join(QLatin1Char(',')));
    return {execucao};
}

void TFAtualizadorTarifa::SairClick()
{
    // Closing also destroys the screen, because of the delete-on-close attribute set in the
    // constructor.
    close();
}
