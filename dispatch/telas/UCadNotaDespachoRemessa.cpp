/*
 * Builds the remittance tab and keeps its controls in step with the note's dataset. The edits and
 * the radio group are bound to fields, so the functions here read and write the dataset rather
 * than the controls. Choosing a kind may change the note type and then has the document adjust its
 * table type; leaving one of the two number edits checks the origin note. A single lambda, run on
 * state changes, record moves and kind clicks, decides what is enabled.
 */
#include "dispatch/telas/UCadNotaDespachoRemessa.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoPagador.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"

using korv::ui::DBEdit;

namespace {

// Captions and stored letters are matched by position: the second caption, "Devolução", stores D.
// An entry added to one list needs its partner at the same place in the other.
const QStringList kItensRemessa = {QStringLiteral("Normal"), QStringLiteral("Devolução"), QStringLiteral("Reentrega"),
                                   QStringLiteral("Complemento")};
const QStringList kLetrasRemessa = {QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("R"), QStringLiteral("C")};

DBEdit* editRemessa(QWidget* pai, korv::ui::DataSource* ds, const QString& nome, const QString& campo)
{
    auto* edit = new DBEdit(pai);
    edit->setObjectName(nome);
    edit->bind(ds, campo);
    return edit;
}

// N and an empty kind follow no other note.
bool temOrigem(const QString& tipo)
{
    return tipo == QLatin1String("D") || tipo == QLatin1String("R") || tipo == QLatin1String("C");
}

}  // namespace

void TipoRemessaEscolhidoND(TFCadNotaDespacho& tela, const QString& tipo)
{
    TNotaDespacho& nota = tela.Documento();
    // Checked here as well as by the click handler, because this function is also open to callers
    // outside the tab.
    if (!nota.EmEdicao())
        return;
    if (tipo != QLatin1String("C"))
        return;
    // The field gets its letter and the combo its index separately, so both must keep naming the
    // same entry if the list of cbTpNDCtrc changes.
    nota.Qry_NotaDespacho->fieldByName(QStringLiteral("TIPO_ND_CTRC")).setAsString(QStringLiteral("T"));
    tela.cbTpNDCtrc->setCurrentIndex(2);
}

void SaidaNDOrigemND(TFCadNotaDespacho& tela, QWidget* dono)
{
    TNotaDespacho& nota = tela.Documento();
    korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    // Without an origin number there is nothing to check, so an ordinary note passes through
    // without a message.
    if (!nota.EmEdicao() || nd.fieldByName(QStringLiteral("NUM_ND_ORIGEM")).isNull())
        return;
    const QString tipo = nd.fieldByName(QStringLiteral("STATUS_CARGA")).asString();
    // When the copiaNDOrigem action is installed, it receives the kind and its answer decides.
    // Otherwise the query only tests that the origin exists and copies nothing. In the query a
    // null group equals no row, so a number without its group counts as not found.
    const bool achada =
        AcoesPagadorND().copiaNDOrigem
            ? AcoesPagadorND().copiaNDOrigem(tela, tipo)
            : nota.Conexao()
                  .queryValue(QStringLiteral("select exists (select 1 from dbo.nota_despacho where cod_grupoempresa = "
                                             "cast(:grupo as integer) and numero_nd = cast(:nd as integer))"),
                              {nd.fieldByName(QStringLiteral("NUM_GRUPO_ORIGEM")).value(),
                               nd.fieldByName(QStringLiteral("NUM_ND_ORIGEM")).value()})
                  .toBool();
    if (!achada) {
        MensagemSistema(dono, QStringLiteral("ND não Localizada!"), MB_ICONINFORMATION);
        // Thrown after the message so that the code following the call does not go on with an
        // unknown origin.
        throw korv::db::Abort();
    }
}

void PesquisaGrupoOrigemND(TFCadNotaDespacho& tela)
{
    korv::ui::BusyCursor ampulheta;
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    // A blank answer leaves the present group alone. The edit state is tested after the lookup has
    // closed, just before the write.
    if (grupo.trimmed().isEmpty() || !tela.Documento().EmEdicao())
        return;
    tela.Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("NUM_GRUPO_ORIGEM")).setAsInteger(grupo.toInt());
}

void LigaRemessaND(TFCadNotaDespacho& tela)
{
    // The tab needs this page control as its host; without it nothing is built or connected.
    auto* abas = tela.findChild<QTabWidget*>(QStringLiteral("pgCtrlDadosAdic"));
    if (!abas)
        return;
    korv::ui::DataSource* ds = tela.DS_NotaDespacho;
    // Created without a parent; addTab below hands it over to the tab widget.
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("tsReentrega"));
    auto* grade = new QGridLayout(aba);

    auto* tipo = new korv::ui::DBRadioGroup(QStringLiteral("Tipo de Remessa"), aba);
    tipo->setObjectName(QStringLiteral("DbRGr_TipoRemessa"));
    tipo->setItems(kItensRemessa, kLetrasRemessa);
    tipo->bind(ds, QStringLiteral("STATUS_CARGA"));
    grade->addWidget(tipo, 0, 0, 2, 1);

    auto* origem = new QGroupBox(QStringLiteral("ND Original"), aba);
    origem->setObjectName(QStringLiteral("gbNdOriginal"));
    auto* linhaOrigem = new QHBoxLayout(origem);
    DBEdit* grupo = editRemessa(origem, ds, QStringLiteral("DbEdt_GrupoOrigem"), QStringLiteral("NUM_GRUPO_ORIGEM"));
    grupo->setReadOnlyField(true);  // taken from the group lookup
    auto* pesquisaGrupo = new QToolButton(origem);
    pesquisaGrupo->setObjectName(QStringLiteral("SB_PesqGrupoEmpresa"));
    pesquisaGrupo->setText(QStringLiteral("..."));
    pesquisaGrupo->setToolTip(QStringLiteral("Pesquisa de Grupo Empresa"));
    DBEdit* numero = editRemessa(origem, ds, QStringLiteral("DBEdt_NdOrigem"), QStringLiteral("NUM_ND_ORIGEM"));
    linhaOrigem->addWidget(new QLabel(QStringLiteral("Grupo"), origem));
    linhaOrigem->addWidget(grupo);
    linhaOrigem->addWidget(pesquisaGrupo);
    linhaOrigem->addWidget(new QLabel(QStringLiteral("Nr. ND"), origem));
    linhaOrigem->addWidget(numero);
    grade->addWidget(origem, 0, 1);

    auto* formulario = new QGroupBox(QStringLiteral("Nr.Formulário"), aba);
    auto* linhaFormulario = new QHBoxLayout(formulario);
    DBEdit* numeroFormulario = editRemessa(formulario, ds, QStringLiteral("DBEdit31"), QStringLiteral("NR_FORMULARIO"));
    linhaFormulario->addWidget(numeroFormulario);
    grade->addWidget(formulario, 1, 1);
    // The empty third row takes the spare height and keeps the groups at the top.
    grade->setRowStretch(2, 1);
    abas->addTab(aba, QStringLiteral("Reent./Dev."));

    TFCadNotaDespacho* dono = &tela;
    QObject::connect(tipo, &korv::ui::DBRadioGroup::itemClicked, &tela, [dono, tipo] {
        ExecutaAcao(dono, [dono, tipo] {
            TipoRemessaEscolhidoND(*dono, tipo->value());
            // Done for every kind, not just the complement, and after the note type has been set.
            if (dono->Documento().EmEdicao())
                dono->Documento().AlteraTipoTabelaND();
        });
    });
    AoClicar(pesquisaGrupo, &tela, [dono] { PesquisaGrupoOrigemND(*dono); });
    // Both edits run the origin check, so leaving the form number repeats it while an origin
    // number is present.
    for (DBEdit* saida : {numero, numeroFormulario})
        AoSair(saida, &tela, [dono, saida] {
            // SaidaNDOrigemND reads the fields, so the typed text has to be committed first or the
            // check would use the previous number.
            saida->link().commit();
            SaidaNDOrigemND(*dono, dono);
        });

    // The kind is chosen while the note is entered or changed; the origin only for a kind that
    // follows another note.
    const auto acompanha = [dono, tipo, origem] {
        TNotaDespacho& nota = dono->Documento();
        const bool editando = nota.EmEdicao();
        // The kind is read only from an open dataset with a record; otherwise the letter stays
        // empty and the origin group is disabled.
        const bool aberta = nota.Qry_NotaDespacho->isActive() && !nota.Qry_NotaDespacho->isEmpty();
        const QString letra = aberta ? nota.Qry_NotaDespacho->fieldByName(QStringLiteral("STATUS_CARGA")).asString() : QString();
        tipo->setEnabled(editando);
        // While editing, R enables the origin group and N disables it; while merely viewing, both
        // the kind and the origin are disabled.
        origem->setEnabled(editando && temOrigem(letra));
    };
    QObject::connect(tela.Documento().Qry_NotaDespacho, &korv::db::Dataset::stateChanged, &tela, acompanha);
    QObject::connect(tipo, &korv::ui::DBRadioGroup::itemClicked, &tela, acompanha);
    QObject::connect(tela.Documento().Qry_NotaDespacho, &korv::db::Dataset::scrolled, &tela, acompanha);
    // Sets the first state, since no signal has arrived yet for the dataset as it stands now.
    acompanha();
}
