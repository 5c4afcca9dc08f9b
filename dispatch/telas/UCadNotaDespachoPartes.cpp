/*
 * Puts sender, recipient and third party on the screen and connects them to the party rules in
 * both directions. Going in, FiltroParteND and the button handlers turn focus changes, keys,
 * typing and lookups into calls on the document. Coming back, the rules use the hooks that
 * LigaPartesND sets in Partes.Tela to lock names, fill phone lists, move the focus or open
 * dialogs. The payer dialog gets functions that run the same party rules. LigaPartesND needs the
 * screen's first tab, data source and sender and recipient name edits to exist already.
 */
#include "dispatch/telas/UCadNotaDespachoPartes.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoLocais.h"
#include "dispatch/telas/UCadNotaDespachoPagador.h"
#include "dispatch/UPartesND.h"
#include "forms/UCadModel.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexaCliente.h"
#include "forms/UPesqSimplesPAB.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Look.h"

namespace {

using korv::ui::DBEdit;

// The controls of one party.
struct ControlesParteND {
    ParteND parte;
    DBEdit* cnpj = nullptr;
    DBEdit* nome = nullptr;
    QPushButton* pesquisa = nullptr;
    QPushButton* cadastro = nullptr;
    // Stays null for the third party, which has no phone list, so it must be tested before use.
    korv::ui::DBComboBox* fones = nullptr;
};

// Enter, key, change and exit of a tax-id edit reach the party rules.
class FiltroParteND : public QObject {
public:
    // The screen owns the filter, not the edit it watches, so the filter can still be called while
    // the edit is being destroyed.
    FiltroParteND(TFCadNotaDespacho& tela, ParteND parte) : QObject(&tela), m_tela(tela), m_parte(parte) {}

    // Both ways out return false: the filter only watches, and the edit still handles the event
    // itself.
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        // Events of an edit being destroyed reach the filter after its own part is gone.
        auto* edit = qobject_cast<DBEdit*>(alvo);
        if (!edit)
            return false;
        TNotaDespacho& nota = m_tela.Documento();
        switch (evento->type()) {
        case QEvent::FocusIn:
            ExecutaAcao(&m_tela, [this, &nota] { EntradaParteND(nota, m_parte); });
            break;
        case QEvent::KeyPress:
            // Every key press resets this, even one that leaves the text as it was, such as an
            // arrow key.
            nota.Partes.PreservaDadosPartes = 0;
            break;
        case QEvent::FocusOut: {
            // Only a move to another control of the screen is an exit.
            const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
            // Switching to another window or opening a popup such as the context menu also takes
            // the focus away, but the user has not finished with the party.
            if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
                break;
            // The filter runs before the edit's own focus handling, so the typed text may not be
            // in the dataset yet. It is committed here because the exit rules work on the note.
            edit->link().commit();
            ExecutaAcao(&m_tela, [this] { SaidaParteTela(m_tela.Documento(), m_parte); });
            break;
        }
        default:
            break;
        }
        return false;
    }

    // Static and public because the payer dialog's exit function calls it too, without a filter
    // object.
    static void SaidaParteTela(TNotaDespacho& nota, ParteND parte)
    {
        switch (parte) {
        case ParteND::Remetente: SaidaRemetenteND(nota); break;
        case ParteND::Destinatario: SaidaDestinatarioND(nota); break;
        case ParteND::Terceiro: SaidaTerceiroND(nota); break;
        }
    }

private:
    TFCadNotaDespacho& m_tela;
    ParteND m_parte;
};

QPushButton* botaoParte(QWidget* pai, const QString& nome, const QString& legenda, const QString& dica)
{
    auto* botao = new QPushButton(legenda, pai);
    botao->setObjectName(nome);
    botao->setToolTip(dica);
    // Starts disabled; the stateChanged connection in LigaPartesND enables it once the note is
    // being inserted or edited.
    botao->setEnabled(false);
    // Like a speed button it takes no focus, so a click does not leave the edit being typed.
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}

DBEdit* editParte(QWidget* pai, korv::ui::DataSource* ds, const QString& nome, const QString& campo)
{
    auto* edit = new DBEdit(pai);
    edit->setObjectName(nome);
    edit->bind(ds, campo);
    return edit;
}

// The client register; the tax id of the client it showed when left (empty when none).
QString cadastraCliente()
{
    // The answer comes back in globals, so they are emptied first. Otherwise the result of an
    // earlier lookup would pass for a client when the register is left without one.
    LimpaRetornoPesquisa(1, 4);
    AbreFormularioPorNome(QStringLiteral("TFCadCliente"), true);
    return RetornoPesquisa1.trimmed();
}


QString escolhePab(const QString& filtro)
{
    // The first return value only tells whether a choice was made; the second is the answer.
    // Without a choice the result is an empty text.
    LimpaRetornoPesquisa(1, 3);
    auto* dialogo = new TFPesqSimplesPAB;
    dialogo->FiltroPesquisa = filtro;
    MostraFormulario(dialogo, true);
    return RetornoPesquisa1.isEmpty() ? QString() : RetornoPesquisa2;
}

void cadastraPab(TFCadNotaDespacho& tela, const QString& cnpj)
{
    const QString classe = QStringLiteral("TFCadPAB");
    if (!korv::ui::FormRegistry::contains(classe)) {
        MensagemSistema(&tela, korv::ui::FormRegistry::unavailableMessage(classe), MB_ICONINFORMATION);
        return;
    }
    auto* cadastro = dynamic_cast<TFCadModel*>(korv::ui::FormRegistry::create(classe));
    if (!cadastro)
        return;
    // The new record has to be started before the tax id is set, because the value goes into that
    // record. The user then completes it in the form.
    cadastro->IncluirClick();
    cadastro->Qry->fieldByName(QStringLiteral("COD_CNPJ_CPF")).setAsString(cnpj);
    MostraFormulario(cadastro, true);
}

// The material panel, built at its first use.
QFrame* painelTipoMaterial(TFCadNotaDespacho& tela)
{
    // Found again by its object name, so the tab holds a single panel. Changing the name on one
    // side only would build a new panel at each request.
    if (auto* painel = tela.TabLancamento->findChild<QFrame*>(QStringLiteral("pnTipoMaterial")))
        return painel;
    auto* painel = new QFrame(tela.TabLancamento);
    painel->setObjectName(QStringLiteral("pnTipoMaterial"));
    painel->setFrameShape(QFrame::Box);
    painel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(painel);
    auto* titulo = new QLabel(QStringLiteral("Tipo de Material"), painel);
    titulo->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background-color: palette(highlight)"));
    auto* prompt = new QLabel(QStringLiteral("Selecione o tipo de material"), painel);
    prompt->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
    auto* lista = new QComboBox(painel);
    lista->setObjectName(QStringLiteral("cbTipoMaterial"));
    lista->addItems(TiposMaterialND);
    // Nothing is preselected, so currentText() stays empty until the user picks a material.
    lista->setCurrentIndex(-1);
    auto* ok = new QPushButton(QStringLiteral("OK"), painel);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    layout->addWidget(titulo);
    layout->addWidget(prompt);
    layout->addWidget(lista);
    layout->addWidget(ok);
    painel->adjustSize();
    QObject::connect(ok, &QPushButton::clicked, &tela, [&tela, painel, lista] {
        ExecutaAcao(&tela, [&tela, painel, lista] {
            // The rules decide whether the text is a valid material. When they refuse it, the
            // panel stays open and the list gets the focus for another try.
            if (AplicaTipoMaterialND(tela.Documento(), lista->currentText())) {
                painel->hide();
                return;
            }
            MensagemSistema(&tela, QStringLiteral("Selecione um tipo de material !"), MB_OK);
            lista->setFocus();
        });
    });
    return painel;
}

// Two name parts drive the row: campo makes the columns and sufixo the control names. For the
// sender, REM gives REM_COD_CNPJ_CPF and REM_FONE, while Rem gives DbEdt_ClienteRem and
// SB_PesqClienteRem. The name edit is passed in because the sender's and recipient's are made
// elsewhere on the screen.
ControlesParteND montaParte(TFCadNotaDespacho& tela, QWidget* grupo, QGridLayout* grade, int linha, ParteND parte,
                            const QString& sufixo, const QString& legenda, const QString& campo, DBEdit* nome)
{
    korv::ui::DataSource* ds = tela.DS_NotaDespacho;
    ControlesParteND controles{parte};
    controles.cnpj = editParte(grupo, ds, QStringLiteral("DbEdt_Cliente") + sufixo, campo + QStringLiteral("_COD_CNPJ_CPF"));
    controles.nome = nome;
    controles.pesquisa = botaoParte(grupo, QStringLiteral("SB_PesqCliente") + sufixo, QStringLiteral("..."),
                                    QStringLiteral("Pesquisa de Cliente"));
    controles.cadastro = botaoParte(grupo, QStringLiteral("SB_CadCliente") + sufixo, QStringLiteral("+"),
                                    QStringLiteral("Cadastro de Cliente"));
    grade->addWidget(new QLabel(legenda, grupo), linha, 0);
    grade->addWidget(controles.cnpj, linha, 1);
    grade->addWidget(controles.pesquisa, linha, 2);
    grade->addWidget(controles.cadastro, linha, 3);
    grade->addWidget(nome, linha, 4);
    // The third party gets no phone combo, so column 5 of its row stays empty.
    if (parte != ParteND::Terceiro) {
        controles.fones = new korv::ui::DBComboBox(grupo);
        controles.fones->setObjectName(QStringLiteral("DBCBx_Fone") + sufixo);
        controles.fones->bind(ds, campo + QStringLiteral("_FONE"));
        grade->addWidget(controles.fones, linha, 5);
    }
    controles.cnpj->installEventFilter(new FiltroParteND(tela, parte));
    // textEdited reports typing only, not text set by the program, so filling the edit from the
    // dataset does not run the change rules.
    QObject::connect(controles.cnpj, &QLineEdit::textEdited, &tela, [&tela, parte](const QString& texto) {
        ExecutaAcao(&tela, [&tela, parte, texto] { AlteracaoParteND(tela.Documento(), parte, texto); });
    });
    return controles;
}

// destinatario is the recipient's tax-id edit for all three parties; only the sender's handlers
// use it, to move on to the next field.
void ligaBotoesParte(TFCadNotaDespacho& tela, const ControlesParteND& controles, DBEdit* destinatario)
{
    const ParteND parte = controles.parte;
    QObject::connect(controles.pesquisa, &QPushButton::clicked, &tela, [&tela, parte, destinatario] {
        ExecutaAcao(&tela, [&tela, parte, destinatario] {
            TNotaDespacho& nota = tela.Documento();
            if (parte != ParteND::Terceiro)
                nota.Partes.PreservaDadosPartes = 0;
            const QString cnpj = PesquisaClienteND();
            // The busy cursor starts after the lookup has closed, so it covers only the party
            // rules and not the user's search.
            korv::ui::BusyCursor ampulheta;
            EscolheClienteParteND(nota, parte, cnpj, false);
            // The hook may be unset; the project field then counts as not visible.
            const bool projetoVisivel = nota.Partes.Tela.projetoIdVisivel && nota.Partes.Tela.projetoIdVisivel();
            // After a sender was chosen the focus moves on to the recipient. It stays where it is
            // when the lookup was cancelled, the project field is showing or the recipient cannot
            // be edited.
            if (parte == ParteND::Remetente && !cnpj.isEmpty() && !projetoVisivel && destinatario->isEnabled())
                destinatario->setFocus();
        });
    });
    QObject::connect(controles.cadastro, &QPushButton::clicked, &tela, [&tela, parte, destinatario] {
        ExecutaAcao(&tela, [&tela, parte, destinatario] {
            const QString cnpj = cadastraCliente();
            // The last argument tells the two sources apart: true for a client coming from the
            // register, false for one from the lookup.
            EscolheClienteParteND(tela.Documento(), parte, cnpj, true);
            if (parte == ParteND::Remetente && !cnpj.isEmpty() && destinatario->isEnabled())
                destinatario->setFocus();
        });
    });
}

// C is the sender and F the recipient; any other letter counts as the third party, not only T.
ParteND parteDaLetraND(const QString& letra)
{
    if (letra == QLatin1String("C"))
        return ParteND::Remetente;
    return letra == QLatin1String("F") ? ParteND::Destinatario : ParteND::Terceiro;
}

// The payer dialog of a new note looks its parties up, registers them and runs their exits as
// the screen's own controls do.
void ligaDialogoPagador()
{
    // The set is shared by the whole program, so each screen that is opened assigns it again. This
    // does no harm, because the functions capture nothing and get their screen as an argument.
    // saidaColeta and copiaNDOrigem are left untouched.
    AcoesDialogoPagadorND& acoes = AcoesPagadorND();
    acoes.pesquisaCliente = [](TFCadNotaDespacho& tela, const QString& letra) {
        TNotaDespacho& nota = tela.Documento();
        const ParteND parte = parteDaLetraND(letra);
        if (parte != ParteND::Terceiro)
            nota.Partes.PreservaDadosPartes = 0;
        const QString cnpj = PesquisaClienteND();
        korv::ui::BusyCursor ampulheta;
        EscolheClienteParteND(nota, parte, cnpj, false);
    };
    acoes.cadastraCliente = [](TFCadNotaDespacho& tela, const QString& letra) {
        // The register opens while the arguments are being evaluated, so EscolheClienteParteND
        // starts only after it was closed.
        EscolheClienteParteND(tela.Documento(), parteDaLetraND(letra), cadastraCliente(), true);
    };
    acoes.saidaCliente = [](TFCadNotaDespacho& tela, const QString& letra) {
        FiltroParteND::SaidaParteTela(tela.Documento(), parteDaLetraND(letra));
    };
}

}  // namespace

QString PesquisaClienteND()
{
    LimpaRetornoPesquisa(1, 4);
    // The inner block ends the busy cursor once the form is built, so the user does not search
    // under an hourglass. The pointer is declared outside it to survive the block.
    TFPesqComplexaCliente* dialogo = nullptr;
    {
        korv::ui::BusyCursor ampulheta;
        dialogo = new TFPesqComplexaCliente;
    }
    MostraFormulario(dialogo, true);
    return RetornoPesquisa1.trimmed();
}

void LigaPartesND(TFCadNotaDespacho& tela)
{
    ligaDialogoPagador();
    auto* grupo = new QGroupBox(QStringLiteral("Partes"), tela.TabLancamento);
    grupo->setObjectName(QStringLiteral("gbPartes"));
    auto* grade = new QGridLayout(grupo);
    auto* nomeTerceiro = editParte(grupo, tela.DS_NotaDespacho, QStringLiteral("DBEdt_NomeTer"), QStringLiteral("TER_NOME"));
    const ControlesParteND remetente = montaParte(tela, grupo, grade, 0, ParteND::Remetente, QStringLiteral("Rem"),
                                                  QStringLiteral("Remetente"), QStringLiteral("REM"), tela.DbEdt_RemNome);
    const ControlesParteND destinatario = montaParte(tela, grupo, grade, 1, ParteND::Destinatario, QStringLiteral("Dest"),
                                                     QStringLiteral("Destinatário"), QStringLiteral("DEST"), tela.DbEdt_DestNome);
    auto* limpaDestinatario = botaoParte(grupo, QStringLiteral("btnLimparDadosDestinatario"), QStringLiteral("Limpar"),
                                         QStringLiteral("Limpar dados do destinatário"));
    // Row 1 is the recipient's and column 6 lies just after its phone combo in column 5.
    grade->addWidget(limpaDestinatario, 1, 6);
    if (auto* lancamento = qobject_cast<QGridLayout*>(tela.TabLancamento->layout()))
        lancamento->addWidget(grupo, lancamento->rowCount(), 0, 1, 5);

    // The third party has its own page among the additional data, beside the places.
    auto* abaTerceiro = new QWidget;
    abaTerceiro->setObjectName(QStringLiteral("tsTerceiro"));
    auto* gradeTerceiro = new QGridLayout(abaTerceiro);
    // The name edit was created inside the group box and moves here to the third party's page,
    // where montaParte places it in the grid.
    nomeTerceiro->setParent(abaTerceiro);
    const ControlesParteND terceiro = montaParte(tela, abaTerceiro, gradeTerceiro, 0, ParteND::Terceiro,
                                                 QStringLiteral("Ter"), QStringLiteral("Terceiro"),
                                                 QStringLiteral("TER"), nomeTerceiro);
    gradeTerceiro->setRowStretch(1, 1);
    // Position 0 makes the third party the first page, ahead of those already there.
    PaginasDadosAdicionaisND(tela)->insertTab(0, abaTerceiro, QStringLiteral("Terceiro"));

    for (const ControlesParteND* controles : {&remetente, &destinatario, &terceiro})
        ligaBotoesParte(tela, *controles, destinatario.cnpj);
    QObject::connect(limpaDestinatario, &QPushButton::clicked, &tela,
                     [&tela] { ExecutaAcao(&tela, [&tela] { LiberaDestinatarioND(tela.Documento()); }); });

    // The hooks outlive this function, so each one that needs the controls keeps its own copy of
    // the map. Only pointers are copied; the controls still belong to the screen, and the hooks
    // may be called only while it exists.
    const std::map<ParteND, ControlesParteND> porParte = {
        {ParteND::Remetente, remetente}, {ParteND::Destinatario, destinatario}, {ParteND::Terceiro, terceiro}};
    TelaPartesND& hooks = tela.Documento().Partes.Tela;
    // The screen owns the rules' messages by default; AbreDialogoPagadorND replaces it for as long
    // as the payer dialog is open.
    hooks.JanelaMensagemND = &tela;
    // travado works in reverse for the second call: a locked name is read-only and also passes
    // false to HabilitaDBEdit.
    hooks.travaNome = [porParte](ParteND parte, bool travado) {
        DBEdit* nome = porParte.at(parte).nome;
        nome->setReadOnlyField(travado);
        HabilitaDBEdit(nome, !travado);
    };
    hooks.listaFones = [porParte](ParteND parte, const QStringList& fones) {
        korv::ui::DBComboBox* combo = porParte.at(parte).fones;
        if (!combo)
            return;
        // Emptying the list also disturbs the number on display, so the refresh comes last and
        // shows the field's value again.
        combo->clear();
        combo->addItems(fones);
        combo->link().refresh();
    };
    hooks.focaParte = [&tela, porParte](ParteND parte) {
        DBEdit* edit = porParte.at(parte).cnpj;
        // A hidden screen or a disabled edit cannot take the focus, so the request is then
        // dropped.
        if (tela.isVisible() && edit->isEnabled())
            edit->setFocus();
    };
    hooks.escolhePab = escolhePab;
    hooks.cadastraPab = [&tela](const QString& cnpj) { cadastraPab(tela, cnpj); };
    hooks.ExibeTipoMaterialND = [&tela] {
        QFrame* painel = painelTipoMaterial(tela);
        const QRect area = tela.TabLancamento->rect();
        // The panel lies over the tab outside its layout, so it is centred by hand at each
        // showing. With the centre at (400, 300), a panel of 200 by 100 goes to (300, 250).
        // raise() puts it above the other controls.
        painel->move(area.center() - QPoint(painel->width() / 2, painel->height() / 2));
        painel->show();
        painel->raise();
    };
    hooks.habilitaRedespacho = [&tela](bool habilitado) {
        // at() does not create a missing entry, so REDESPACHO must be in both maps by the time the
        // rules call this.
        tela.CaixasComponente.at(QStringLiteral("REDESPACHO"))->setEnabled(habilitado);
        tela.ValoresComponente.at(QStringLiteral("REDESPACHO"))->setEnabled(habilitado);
    };
    hooks.habilitaColeta = [&tela] { tela.HabilitaColetaND(true); };

    // The lookups, registers and the clear-recipient button work while the ND is edited.
    QObject::connect(tela.Documento().Qry_NotaDespacho, &korv::db::Dataset::stateChanged, &tela,
                     [porParte, limpaDestinatario](korv::db::DatasetState estado) {
                         // Any other state, browsing or closed, disables them. There is no first
                         // call here, so the controls follow the dataset from its next state
                         // change on.
                         const bool editando = estado == korv::db::DatasetState::Insert ||
                                               estado == korv::db::DatasetState::Edit;
                         for (const auto& [parte, controles] : porParte) {
                             controles.pesquisa->setEnabled(editando);
                             controles.cadastro->setEnabled(editando);
                             if (controles.fones)
                                 controles.fones->setEnabled(editando);
                         }
                         limpaDestinatario->setEnabled(editando);
                     });
}
