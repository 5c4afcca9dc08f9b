/*
 * Builds the panel with the freight payer and one row of place controls per end of the note, and
 * links them to TLugaresND and TPagadorND. LigaLugaresND creates everything first and then
 * connects it. User input goes from the controls to the rules, often after the typed text is
 * written to its field; the rules answer with signals that enable the city, refill the airport
 * codes, move the focus or refresh the payer's look. Two callbacks in Partes.Tela also let the
 * rules act on the screen, and a change of the note's state reapplies what is enabled.
 */
#include "dispatch/telas/UCadNotaDespachoLugares.h"

#include <memory>

#include <QApplication>
#include <QGridLayout>
#include <QRadioButton>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoPagador.h"
#include "dispatch/ULugaresND.h"
#include "dispatch/UPagadorND.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/Look.h"

using korv::ui::DBComboBox;
using korv::ui::DBEdit;
using korv::ui::DBRadioGroup;

namespace {

// The controls of one end (sender or recipient).
struct ControlesLadoND {
    // Passed to the rules with each call and compared with the side in their signals, since both
    // rows share one TLugaresND.
    LadoND lado;
    QLabel* L_Cidade;
    DBEdit* DbEdt_Estado;
    QToolButton* SB_PesqEstado;
    DBEdit* DbEdt_Cidade;
    QToolButton* SB_PesqCidade;
    DBComboBox* DBCBx_Aerea;
    DBRadioGroup* DBRG_Localizacao;
    DBEdit* EdtCEP;
    QToolButton* btnCep;
};

QToolButton* botaoLugar(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(texto);
    return botao;
}

DBEdit* editLugar(QWidget* pai, korv::ui::DataSource* ds, const QString& nome, const QString& campo)
{
    auto* edit = new DBEdit(pai);
    edit->setObjectName(nome);
    edit->bind(ds, campo);
    edit->setUpperCase(true);
    return edit;
}

// The field takes the text typed before a rule reads it (the edit writes it only when left).
void gravaTextoDigitado(DBEdit* edit)
{
    // Without a field, or while the data source cannot be modified, the typed text is left alone.
    korv::db::Field* field = edit->field();
    if (!field || !edit->dataSource() || !edit->dataSource()->canModify())
        return;
    const QString texto = edit->text().trimmed();
    // Null counts as empty and outer spaces are ignored, so "SP " against a stored "SP" writes
    // nothing and the note gets no needless change.
    if (texto == (field->isNull() ? QString() : field->asString().trimmed()))
        return;
    // Showing the field again must not move the cursor of the user typing.
    const int cursor = edit->cursorPosition();
    // An emptied edit makes the field null instead of storing an empty string.
    if (texto.isEmpty())
        field->clear();
    else
        field->setAsString(texto);
    edit->setCursorPosition(cursor);
}

// Creates the controls of one side in one grid row. Names and fields come from the side, for
// example DbEdt_EstadoRem on REM_ESTADO and DbEdt_EstadoDest on DEST_ESTADO; the names that break
// this pattern are written out.
ControlesLadoND montaLado(TFCadNotaDespacho& tela, QGridLayout* grade, int linha, LadoND lado)
{
    const bool origem = lado == LadoND::Origem;
    const QString sufixo = origem ? QStringLiteral("Rem") : QStringLiteral("Dest");
    const QString prefixo = origem ? QStringLiteral("REM_") : QStringLiteral("DEST_");
    QWidget* pai = grade->parentWidget();
    korv::ui::DataSource* ds = tela.DS_NotaDespacho;
    ControlesLadoND c{lado,
                      new QLabel(QStringLiteral("Cidade"), pai),
                      editLugar(pai, ds, QStringLiteral("DbEdt_Estado") + sufixo, prefixo + QStringLiteral("ESTADO")),
                      botaoLugar(pai, QStringLiteral("SB_PesqEstado") + sufixo, QStringLiteral("...")),
                      editLugar(pai, ds, QStringLiteral("DbEdt_Cidade") + sufixo, prefixo + QStringLiteral("CIDADE")),
                      botaoLugar(pai, QStringLiteral("SB_PesqCidade") + sufixo, QStringLiteral("...")),
                      new DBComboBox(pai),
                      new DBRadioGroup(origem ? QStringLiteral("Localização Origem") : QStringLiteral("Localização Destino"),
                                       pai),
                      editLugar(pai, ds, origem ? QStringLiteral("EdtCEPREM") : QStringLiteral("EdtCepDest"),
                                prefixo + QStringLiteral("CEP")),
                      botaoLugar(pai, origem ? QStringLiteral("btnCepRem") : QStringLiteral("btnCepDest"),
                                 QStringLiteral("CEP"))};
    c.L_Cidade->setObjectName(QStringLiteral("L_Cidade") + sufixo);
    c.DbEdt_Estado->setMaxLength(2);
    c.DBCBx_Aerea->setObjectName(QStringLiteral("DBCBx_Aerea") + sufixo);
    // Editable, so a code missing from the list can still be typed or shown.
    c.DBCBx_Aerea->setEditable(true);
    c.DBCBx_Aerea->bind(ds, prefixo + QStringLiteral("SIGLAAEREA"));
    c.DBRG_Localizacao->setObjectName(origem ? QStringLiteral("DBRG_RemLocalizacao") : QStringLiteral("DBRG_Localizacao"));
    // The captions are what the user sees; "C" and "I" are the values matched to them by position.
    c.DBRG_Localizacao->setItems({QStringLiteral("CAPITAL"), QStringLiteral("INTERIOR")},
                                 {QStringLiteral("C"), QStringLiteral("I")});
    c.DBRG_Localizacao->bind(ds, prefixo + QStringLiteral("LOCALIZACAO"));

    int coluna = 0;
    grade->addWidget(new QLabel(origem ? QStringLiteral("UF Rem.") : QStringLiteral("UF Dest."), pai), linha, coluna++);
    // The label takes column 0 and these nine controls take columns 1 to 9, which gives the ten
    // columns the payer radio spans in LigaLugaresND.
    for (QWidget* controle : std::initializer_list<QWidget*>{c.DbEdt_Estado, c.SB_PesqEstado, c.L_Cidade, c.DbEdt_Cidade,
                                                            c.SB_PesqCidade, c.DBCBx_Aerea, c.EdtCEP, c.btnCep,
                                                            c.DBRG_Localizacao})
        grade->addWidget(controle, linha, coluna++);
    return c;
}

// Switches the label, lookup button and edit together, so the lookup cannot be opened for a city
// that is closed to typing.
void habilitaCidade(const ControlesLadoND& c, bool habilitada)
{
    c.L_Cidade->setEnabled(habilitada);
    c.SB_PesqCidade->setEnabled(habilitada);
    c.DbEdt_Cidade->setEnabled(habilitada);
    c.DbEdt_Cidade->setReadOnlyField(!habilitada);
}

// Parte names the party's own city as the target, the same value the focoCidade handler in
// ligaLado waits for; the separate pick-up and delivery places use Local.
void saiCidade(TNotaDespacho& nd, LadoND lado)
{
    TLugaresND& lugares = LugaresND(nd);
    if (lado == LadoND::Origem)
        lugares.SaidaCidadeOrigem(AlvoCidadeND::Parte);
    else
        lugares.SaidaCidadeDestino(AlvoCidadeND::Parte);
}

// The handlers copy c, whose original ends with LigaLugaresND. Both sides connect to the same
// rules object, so each handler of its signals first checks the side.
void ligaLado(TFCadNotaDespacho& tela, const ControlesLadoND& c)
{
    TNotaDespacho& nd = tela.Documento();
    TLugaresND& lugares = LugaresND(nd);
    const LadoND lado = c.lado;
    QObject::connect(c.DbEdt_Estado, &QLineEdit::textEdited, &tela, [&tela, c] {
        ExecutaAcao(&tela, [&tela, c] {
            // The rule gets the side but not the text, so the field must be up to date at each key
            // typed, before the edit is left.
            gravaTextoDigitado(c.DbEdt_Estado);
            LugaresND(tela.Documento()).EstadoAlterado(c.lado);
        });
    });
    AoSair(c.DbEdt_Cidade, &tela, [&tela, c] {
        gravaTextoDigitado(c.DbEdt_Cidade);
        saiCidade(tela.Documento(), c.lado);
    });
    AoClicar(c.SB_PesqEstado, &tela, [&tela, lado] {
        if (!tela.Documento().EmEdicao())
            return;
        // The code returned by the lookup goes straight to the rule, whereas the city lookup below
        // checks it first.
        LugaresND(tela.Documento()).EstadoEscolhido(lado, AbrePesquisa(QStringLiteral("TFPesqSimplesEstado")));
    });
    AoClicar(c.SB_PesqCidade, &tela, [&tela, c] {
        if (!tela.Documento().EmEdicao())
            return;
        korv::ui::BusyCursor ampulheta;
        QString codigo;
        {
            // The restriction lives in the inner block, so it ends before the chosen city is
            // handed to the rules.
            RestringePesquisa doEstado(QStringLiteral("SIG_ESTADO"), c.DbEdt_Estado->text().trimmed());
            codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
        }
        // A cancelled lookup keeps the city typed.
        if (!codigo.isEmpty())
            LugaresND(tela.Documento()).CidadeEscolhida(c.lado, RetornoPesquisa2, RetornoPesquisa3);
    });
    AoClicar(c.btnCep, &tela, [&tela, c] {
        // A click on a tool button does not take the focus from the edit, so the postal code may
        // not be in the field yet.
        gravaTextoDigitado(c.EdtCEP);
        LugaresND(tela.Documento()).ConsultaCEP(c.lado, c.EdtCEP->text());
    });
    const auto confereSigla = [&tela, c] {
        ExecutaAcao(&tela, [&tela, c] {
            // A refused code is wiped from the edit. That fires editTextChanged again, but the
            // empty text is too short to start another check, so it does not loop.
            if (!LugaresND(tela.Documento()).ConfereSiglaAerea(c.lado, c.DBCBx_Aerea->currentText()))
                c.DBCBx_Aerea->setEditText(QString());
        });
    };
    // A key typed in the combo changes the price; its third letter is checked at once.
    QObject::connect(c.DBCBx_Aerea, &QComboBox::editTextChanged, &tela, [&tela, c, confereSigla](const QString& texto) {
        // The text also changes when code fills the combo; without the focus check, showing a note
        // could mark it as not calculated.
        if (!c.DBCBx_Aerea->hasFocus() || !tela.Documento().EmEdicao())
            return;
        tela.Documento().MarcaNaoCalculada();
        // "GR" or "GR " has two letters after trimming and is not checked; "GRU" is.
        if (texto.trimmed().size() > 2)
            confereSigla();
    });
    // Covers a code picked from the list, since activated fires on a user's choice and not on
    // changes made by code.
    QObject::connect(c.DBCBx_Aerea, &QComboBox::activated, &tela, [&tela] {
        if (tela.Documento().EmEdicao())
            tela.Documento().MarcaNaoCalculada();
    });
    QObject::connect(c.DBRG_Localizacao, &DBRadioGroup::itemClicked, &tela, [&tela, c] {
        TNotaDespacho& documento = tela.Documento();
        if (!documento.EmEdicao())
            return;
        documento.MarcaNaoCalculada();
        // Either side's location makes the calculation stale, but the destination has a further
        // rule of its own.
        if (c.lado == LadoND::Destino)
            LugaresND(documento).LocalizacaoDestinoEscolhida(c.DBRG_Localizacao->value());
    });
    QObject::connect(&lugares, &TLugaresND::cidadeHabilitada, &tela, [c](LadoND daVez, bool habilitada) {
        if (daVez == c.lado)
            habilitaCidade(c, habilitada);
    });
    QObject::connect(&lugares, &TLugaresND::siglasMudaram, &tela, [&tela, c](LadoND daVez) {
        if (daVez != c.lado)
            return;
        // Refilling the combo would otherwise emit editTextChanged for each step and reach the
        // handler above while the user is in the combo.
        const QSignalBlocker bloqueio(c.DBCBx_Aerea);
        c.DBCBx_Aerea->clear();
        c.DBCBx_Aerea->addItems(LugaresND(tela.Documento()).Siglas(c.lado));
        const korv::db::Field* field = c.DBCBx_Aerea->field();
        // Adding items to an empty combo selects the first one, so the edit would show a code the
        // note does not hold. The field's value is put back, or an empty text when it is null.
        c.DBCBx_Aerea->setEditText(field && !field->isNull() ? field->asString() : QString());
    });
    QObject::connect(&lugares, &TLugaresND::focoCidade, &tela, [&tela, c](LadoND daVez, AlvoCidadeND alvo) {
        if (daVez == c.lado && alvo == AlvoCidadeND::Parte && tela.isVisible() && c.DbEdt_Cidade->isEnabled())
            c.DbEdt_Cidade->setFocus();
    });
    // Unlike the city, the code combo is not disabled in this code, so visibility is the one
    // condition besides the side.
    QObject::connect(&lugares, &TLugaresND::focoSiglaAerea, &tela, [&tela, c](LadoND daVez) {
        if (daVez == c.lado && tela.isVisible())
            c.DBCBx_Aerea->setFocus();
    });
}

// What the payer choice leaves to show: the locked names, the payer's label in maroon, the
// third party's controls; on the screen and on the payer dialog while it is open.
void mostraPagador(TFCadNotaDespacho& tela)
{
    const VisaoPagadorND& visao = PagadorND(tela.Documento()).Visao;
    const bool editando = tela.Documento().EmEdicao();
    korv::ui::setLockedLook(tela.DbEdt_RemNome, visao.nomeRemetenteTravado);
    korv::ui::setLockedLook(tela.DbEdt_DestNome, visao.nomeDestinatarioTravado);
    const auto cor = [](bool pagador) {
        return pagador ? QStringLiteral("color: maroon") : QStringLiteral("color: navy");
    };
    if (auto* rotulo = tela.findChild<QLabel*>(QStringLiteral("L_CodClie_Rem")))
        rotulo->setStyleSheet(cor(visao.remetentePaga));
    if (auto* rotulo = tela.findChild<QLabel*>(QStringLiteral("L_CodClie_Dest")))
        rotulo->setStyleSheet(cor(visao.destinatarioPaga));
    // These controls are looked up by name and skipped when absent. They need both a note in
    // edition and a payer choice that opens the third party.
    for (const char* nome : {"L_ClienteTer", "DbEdt_ClienteTer", "SB_PesqClienteTer", "SB_CadClienteTer"})
        if (auto* controle = tela.findChild<QWidget*>(QLatin1String(nome)))
            controle->setEnabled(editando && visao.terceiroHabilitado);
}

// Leaving the payer radio runs the payer handling, as a click does.
class SaidaRadioPagadorND : public QObject {
public:
    // The radio is the parent, so the filter is destroyed with it. Its three buttons must exist by
    // now, which is why setItems runs before ligaPagador.
    SaidaRadioPagadorND(TFCadNotaDespacho& tela, DBRadioGroup* radio) : QObject(radio), m_tela(tela), m_radio(radio)
    {
        for (int i = 0; i < 3; ++i)
            radio->button(i)->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusOut) {
            // Qt has already set the new focus widget when FocusOut arrives. Moving from one
            // option to another stays inside the radio and is ignored; moving elsewhere, or having
            // no focus widget left, applies the payer.
            QWidget* foco = QApplication::focusWidget();
            if (!foco || !m_radio->isAncestorOf(foco))
                ExecutaAcao(&m_tela, [this] {
                    if (m_tela.Documento().EmEdicao())
                        PagadorND(m_tela.Documento()).AplicaPagador(m_radio->itemIndex());
                });
        }
        // The event is passed on, so the button still handles its loss of focus.
        return QObject::eventFilter(objeto, evento);
    }

private:
    TFCadNotaDespacho& m_tela;
    DBRadioGroup* m_radio;
};

// A click on the payer radio (or the payer set in code, as a click).
void clicaPagador(TFCadNotaDespacho& tela, int indice)
{
    TPagadorND& regras = PagadorND(tela.Documento());
    if (!tela.Documento().EmEdicao())
        return;
    regras.AplicaPagador(indice);
}

// Connects the ways a payer can be applied: leaving the radio, clicking it, and a call from the
// rules. Changes of the field itself are watched separately below.
void ligaPagador(TFCadNotaDespacho& tela, DBRadioGroup* radio)
{
    new SaidaRadioPagadorND(tela, radio);
    TPagadorND& pagador = PagadorND(tela.Documento());
    QObject::connect(radio, &DBRadioGroup::itemClicked, &tela, [&tela](int indice) {
        ExecutaAcao(&tela, [&tela, indice] { clicaPagador(tela, indice); });
    });
    // The rules call this after setting the payer in code. The index comes from the letter in the
    // field, so it does not depend on what the radio shows.
    tela.Documento().Partes.Tela.clicaPagador = [&tela] {
        const QString letra = tela.Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("CIF_FOB")).asString();
        clicaPagador(tela, TPagadorND::IndiceDaLetra(letra));
    };
    QObject::connect(&pagador, &TPagadorND::pagadorAplicado, &tela, [&tela] { mostraPagador(tela); });
    // The payer changed, whichever control wrote it (this radio, the new-note dialog's, a copy).
    auto visto = std::make_shared<QString>();
    QObject::connect(tela.DS_NotaDespacho, &korv::ui::DataSource::dataChanged, &tela, [&tela, visto](korv::db::Field* campo) {
        const korv::db::Dataset& nd = *tela.Documento().Qry_NotaDespacho;
        // With no open note there is no payer to read, and the letter seen last is kept.
        if (!nd.isActive() || nd.isEmpty())
            return;
        const QString atual = nd.fieldByName(QStringLiteral("CIF_FOB")).asString();
        const bool pagador = campo && campo->name().compare(QLatin1String("CIF_FOB"), Qt::CaseInsensitive) == 0;
        // With "C" seen before, writing "F" calls PagadorAlterado once; a second notice with "F"
        // finds no difference and does nothing.
        if (pagador && atual != *visto && tela.Documento().EmEdicao())
            PagadorND(tela.Documento()).PagadorAlterado();
        // A notice without a field is taken as the whole record being shown: the letter is
        // remembered without running the rule, so opening another note does not count as changing
        // its payer.
        if (pagador || !campo)
            *visto = atual;
    });
}

// A party left without tax id empties the airport codes offered on its side; the code the note
// holds stays in the edit.
void ligaLimpaSiglas(TFCadNotaDespacho& tela, const ControlesLadoND& remetente, const ControlesLadoND& destinatario)
{
    tela.Documento().Partes.Tela.limpaSiglas = [&tela, remetente, destinatario](ParteND parte) {
        // The third party has no row here, so there is no list to empty.
        if (parte == ParteND::Terceiro)
            return;
        const ControlesLadoND& c = parte == ParteND::Remetente ? remetente : destinatario;
        LugaresND(tela.Documento()).Siglas(c.lado).clear();
        const QSignalBlocker bloqueio(c.DBCBx_Aerea);
        // Clearing an editable combo also clears its text, so it is saved first. The edit's text
        // is restored, not the field's value, which keeps a code still being typed.
        const QString texto = c.DBCBx_Aerea->currentText();
        c.DBCBx_Aerea->clear();
        c.DBCBx_Aerea->setEditText(texto);
    };
}

// A new note started by the Incluir button asks first for its payer, pick-up and parties.
void ligaDialogoPagador(TFCadNotaDespacho& tela)
{
    QObject::connect(tela.Incluir, &QPushButton::clicked, &tela, [&tela] {
        TNotaDespacho& nd = tela.Documento();
        // Qt runs slots in the order they were connected, so the note must already be in Insert
        // when this one is reached. If the button did not start a new note, or the note runs in
        // automatic mode, no dialog opens.
        if (nd.ModoAutomatico || nd.Qry_NotaDespacho->state() != korv::db::DatasetState::Insert)
            return;
        ExecutaAcao(&tela, [&tela] {
            AbreDialogoPagadorND(tela);
            // Applied after the dialog so that the payer chosen there takes effect on the note and
            // the screen.
            PagadorND(tela.Documento()).AplicaPagadorAtual();
        });
    });
}

}  // namespace

// Call once per screen. The radio's items and both rows must exist before the connecting
// functions, which keep pointers to them and install the filter on the radio's buttons.
void LigaLugaresND(TFCadNotaDespacho& tela)
{
    auto* painel = new QWidget(tela.TabLancamento);
    painel->setObjectName(QStringLiteral("pnLugares"));
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);
    auto* radio = new DBRadioGroup(QStringLiteral("Frete Pago"), painel);
    radio->setObjectName(QStringLiteral("DbRGr_Paga"));
    radio->setItems({QStringLiteral("Origem"), QStringLiteral("Destino"), QStringLiteral("Terceiro")},
                    {QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("T")});
    radio->bind(tela.DS_NotaDespacho, QStringLiteral("CIF_FOB"));
    radio->setStyleSheet(QStringLiteral("QGroupBox::title { color: maroon; }"));
    grade->addWidget(radio, 0, 0, 1, 10);
    const ControlesLadoND remetente = montaLado(tela, grade, 1, LadoND::Origem);
    const ControlesLadoND destinatario = montaLado(tela, grade, 2, LadoND::Destino);
    // The panel goes into a new row below the existing ones and spans the grid's columns.
    if (auto* layout = qobject_cast<QGridLayout*>(tela.TabLancamento->layout()))
        layout->addWidget(painel, layout->rowCount(), 0, 1, layout->columnCount());

    ligaLado(tela, remetente);
    ligaLado(tela, destinatario);
    ligaPagador(tela, radio);
    ligaLimpaSiglas(tela, remetente, destinatario);
    ligaDialogoPagador(tela);

    // Lookups work only on a note being entered or changed; the city waits for its state.
    const auto acompanhaEstado = [&tela, remetente, destinatario] {
        const bool editando = tela.Documento().EmEdicao();
        for (const ControlesLadoND* c : {&remetente, &destinatario}) {
            c->SB_PesqEstado->setEnabled(editando);
            c->btnCep->setEnabled(editando);
            // The city opens when the note is in edition and the state has text; while the user
            // types, the cidadeHabilitada signal takes over.
            habilitaCidade(*c, editando && !c->DbEdt_Estado->text().trimmed().isEmpty());
        }
        mostraPagador(tela);
    };
    QObject::connect(tela.Documento().Qry_NotaDespacho, &korv::db::Dataset::stateChanged, &tela, acompanhaEstado);
    // stateChanged reports later changes only, so the current state is applied once here.
    acompanhaEstado();
}
