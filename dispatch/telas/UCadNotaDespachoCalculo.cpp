/*
 * Joins the calculation's service hooks to the widgets of the dispatch-note screen. LigaCalculoND
 * fills the hooks in the document's TelaServico, so the calculation can ask for a service, show
 * its name and switch the dependent fields without knowing the screen. A choice runs through
 * EscolheServicoNaTela and comes back as a position in the caller's lists. The hooks keep a plain
 * pointer to the screen, which must therefore still exist whenever one of them is called.
 */
#include "dispatch/telas/UCadNotaDespachoCalculo.h"

#include <QComboBox>
#include <QEvent>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "forms/UFuncoesTela.h"
#include "dispatch/UEstadoCalculoND.h"
#include "platform/ui/DialogHost.h"

namespace {

// Each entry carries its index in `servicos` as item data, because filtering and dropping repeats
// make the combo row differ from it. With services X, Y, X of types A, B, B, no filter gives X(0),
// Y(1), while filter B gives Y(1), X(2).
void preencheServicosFiltrados(QComboBox& combo, const QStringList& servicos, const QStringList& tipos,
                               const QString& filtro, int preselecionado)
{
    combo.clear();
    for (int i = 0; i < servicos.size(); ++i) {
        // A service without a matching entry in `tipos` gets an empty type, so it shows only while
        // the filter is blank.
        if (!filtro.trimmed().isEmpty() && tipos.value(i) != filtro.trimmed())
            continue;
        // A repeated name is listed once, with the index of its first match under the current
        // filter.
        if (combo.findText(servicos[i]) < 0)
            combo.addItem(servicos[i], i);
    }
    // A lone entry is selected at once. Otherwise a preselected index that is not in the list
    // gives -1, which leaves the combo without a selection.
    combo.setCurrentIndex(combo.count() == 1 ? 0 : combo.findData(preselecionado));
}

}  // namespace

int EscolheServicoNaTela(QWidget* dono, const QStringList& servicos, const QStringList& tipos, int preselecionado)
{
    QDialog dialogo(dono);
    dialogo.setObjectName(QStringLiteral("FTiposServico"));
    dialogo.setWindowTitle(QStringLiteral("Tipos de Serviço"));
    dialogo.setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    dialogo.setFixedSize(500, 133);
    QFont negrito = dialogo.font();
    negrito.setBold(true);
    auto* rotulo = new QLabel(QStringLiteral("Informe o Tipo de Serviço:"), &dialogo);
    rotulo->setFont(negrito);
    rotulo->move(11, 11);
    auto* cbServico = new QComboBox(&dialogo);
    cbServico->setObjectName(QStringLiteral("cbServico"));
    cbServico->setGeometry(11, 31, 430, 21);
    auto* rotuloFiltro = new QLabel(QStringLiteral("Filtro"), &dialogo);
    rotuloFiltro->setFont(negrito);
    rotuloFiltro->move(445, 11);
    auto* cbFiltro = new QComboBox(&dialogo);
    cbFiltro->setObjectName(QStringLiteral("cbFiltro"));
    cbFiltro->setGeometry(445, 31, 40, 21);
    QStringList distintos;
    for (const QString& tipo : tipos)
        if (!distintos.contains(tipo))
            distintos << tipo;
    cbFiltro->addItems(distintos);
    preencheServicosFiltrados(*cbServico, servicos, tipos, {}, preselecionado);
    // With one service there is nothing to filter, so its type is just shown. Otherwise the blank
    // entry is the way back to the full list. This is settled before the signal is connected, so
    // it does not refill the services.
    if (cbServico->count() == 1) {
        cbFiltro->setCurrentIndex(0);
    } else {
        cbFiltro->addItem(QStringLiteral(" "));
        cbFiltro->setCurrentIndex(-1);
    }
    // The captured references are to locals and parameters of this function; they stay valid
    // because the dialog runs and ends inside it.
    QObject::connect(cbFiltro, &QComboBox::currentTextChanged, &dialogo, [&](const QString& filtro) {
        preencheServicosFiltrados(*cbServico, servicos, tipos, filtro, preselecionado);
    });
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialogo);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setGeometry(210, 69, 75, 25);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialogo, &QDialog::accept);
    // OK with no service selected, as can happen after a filter change, counts as closing the
    // dialog: -1.
    if (korv::ui::DialogHost::exec(dialogo) != QDialog::Accepted || cbServico->currentIndex() < 0 ||
        cbServico->currentText().trimmed().isEmpty())
        return -1;
    return cbServico->currentData().toInt();
}

namespace {

// Event filter owned by the screen, so it is destroyed together with it.
class DuploCliqueServicoND : public QObject {
public:
    explicit DuploCliqueServicoND(TFCadNotaDespacho& tela) : QObject(&tela), m_tela(tela) {}
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::MouseButtonDblClick)
            ExecutaAcao(&m_tela, [this] { lblServicoDblClick(); });
        // The base filter returns false, so the label still receives the double-click and all its
        // other events.
        return QObject::eventFilter(alvo, evento);
    }

private:
    void lblServicoDblClick()
    {
        TNotaDespacho& nota = m_tela.Documento();
        if (m_tela.PageControlND->currentWidget() != m_tela.TabValores || !nota.Aberta())
            return;
        if (nota.SaidasCidadesND)
            nota.SaidasCidadesND(nota);
        EscolheServicoND(nota, true);
    }
    TFCadNotaDespacho& m_tela;
};

}  // namespace

// Call it once, after the service label exists: each call installs a further filter, and a
// double-click would then be handled more than once.
void LigaCalculoND(TFCadNotaDespacho& tela)
{
    TelaServicoND& hooks = tela.Documento().TelaServico;
    TFCadNotaDespacho* t = &tela;
    hooks.escolheServico = [t](const QStringList& servicos, const QStringList& tipos, int preselecionado) {
        return EscolheServicoNaTela(t, servicos, tipos, preselecionado);
    };
    hooks.mostraServico = [t](const QString& descricao) {
        t->lblServico->setFullText(descricao);
        t->pnServico->setVisible(!descricao.isEmpty());
    };
    hooks.desabilitaCalcular = [t] { t->Bit_Calcular->setEnabled(false); };
    hooks.mostraBloqueiosServico = [t](bool redespacho, bool advalorem, bool km, bool pecas) {
        // The control is looked up by component name at the time of the call; a name that is not
        // in the map is skipped.
        const auto habilita = [t](const char* componente, bool ligado) {
            if (auto it = t->CaixasComponente.find(QLatin1String(componente)); it != t->CaixasComponente.end())
                it->second->setEnabled(ligado);
        };
        habilita("REDESPACHO", redespacho);
        habilita("ADVALOREM", advalorem);
        t->DBEdt_V12->setEnabled(km);
        // Enabled and read-only are set as opposites, so with `pecas` true the field is both
        // enabled and open to typing.
        if (auto* edit = t->findChild<korv::ui::DBEdit*>(QStringLiteral("DBedt_PesoFaixa"))) {
            HabilitaDBEdit(edit, pecas);
            edit->setReadOnlyField(!pecas);
        }
    };
    // Double-click on the service label while the values are shown: the places are refreshed
    // and the service is chosen again.
    t->lblServico->installEventFilter(new DuploCliqueServicoND(*t));
}
