/*
 * Runs the screen that lists the reasons of dbo.motivos and edits one at a time. Two queries are
 * at work: Qry_Lista fills the grid from the chosen type, and each move in it makes ListaScroll
 * open that reason in Qry, the record the buttons act on. The type and department combos are not
 * bound to Qry, so their change handlers write to it and mostraTipoESetor copies back, with
 * signals blocked to stop one from setting off the other. The button handlers call TFCadModel
 * first, then bring the list, the combos and their enabled state into line with the result.
 */
#include "forms/UCadMotivo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UCadMotivoCampo.h"
#include "forms/UCadMotivoTipo.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FormRegistry.h"

namespace {

// The number before the first hyphen of a list item ("4 - TARIFAS"); 0 when there is none.
int numeroAntesDoHifen(const QString& item)
{
    bool ok = false;
    // Text without a hyphen is taken whole, so "12" gives 12. An empty text, or one that starts
    // with a hyphen such as "-3 - X", leaves nothing to convert and gives 0.
    const int numero = item.section(QLatin1Char('-'), 0, 0).trimmed().toInt(&ok);
    return ok ? numero : 0;
}

}  // namespace

TFCadMotivo::TFCadMotivo(QWidget* parent) : TFCadModel(parent)
{
    // montaTela must come first: the calls below use the combos and Qry_Lista that it creates.
    // CarregaTipos leaves no type chosen on this first run, so CarregaLista then lists the reasons
    // of all types.
    montaTela();
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Motivos",
            .paramRetorno1 = "@rettp_motivo",
            .paramRetorno2 = "@retseq",
            .chaveSimples = false,
            .tipoMotivo = 0});
    FormCreate();
    Pesquisar->setVisible(false);
    CarregaTipos();
    CarregaSetores();
    CarregaLista();
}

void TFCadMotivo::montaTela()
{
    setObjectName(QStringLiteral("FCadMotivo"));
    setWindowTitle(QStringLiteral("Cadastro de Motivos"));
    // The key is the pair type and number. Whoever opens this query gives the two values in the
    // order of its parameters, tp_motivo and then seq, as ListaScroll does.
    Qry->setSql(QStringLiteral(
        "select tp_motivo, seq, ds_motivo, cd_motivo, tp_inativo, tp_pareto, id_korvgrupo, email, "
        "informa_nd_original, data_emissao_igual_nd_original from dbo.motivos "
        "where tp_motivo = :tp_motivo and seq = :seq"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MOTIVOS"));

    auto* tipo = new QWidget(Painel);
    auto* linhaTipo = new QHBoxLayout(tipo);
    linhaTipo->setContentsMargins(0, 0, 0, 0);
    CB_Tipo = new QComboBox(tipo);
    CB_Tipo->setObjectName(QStringLiteral("CB_Tipo"));
    CB_Tipo->setMinimumWidth(300);
    linhaTipo->addWidget(CB_Tipo, 1);
    SB_CadTipo = new QToolButton(tipo);
    SB_CadTipo->setObjectName(QStringLiteral("SB_CadTipo"));
    SB_CadTipo->setText(QStringLiteral("..."));
    linhaTipo->addWidget(SB_CadTipo);

    CB_Setor = new QComboBox(Painel);
    CB_Setor->setObjectName(QStringLiteral("CB_Setor"));

    auto* pareto = new korv::ui::DBRadioGroup(QStringLiteral("Tipo Pareto"), Painel);
    pareto->setObjectName(QStringLiteral("RG_Pareto"));
    // The two lists run in parallel: the caption at one position is stored as the letter at the
    // same position, so TRANSPORTADORA is saved as T. A new option needs an entry in both.
    pareto->setItems({QStringLiteral("REMETENTE"), QStringLiteral("TRANSPORTADORA"), QStringLiteral("DESTINATÁRIO"),
                      QStringLiteral("FORÇA MAIOR"), QStringLiteral("CIA AÉREA")},
                     {QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("F"),
                      QStringLiteral("C")});
    pareto->bind(ds, QStringLiteral("tp_pareto"));

    // A field given with .pronto keeps the control made above, which is not bound here. That is
    // why the radio group was bound by hand and the two combos rely on their handlers.
    TCamposTela* campos = DeclaraCampos({
        {{.campo = "TP_MOTIVO", .rotulo = "Tipo de Motivo", .pronto = tipo},
         {.campo = "SEQ", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Seq", .largura = 6}},
        {{.campo = "DS_MOTIVO", .rotulo = "Descrição", .tipo = TipoCampo::Misto, .obrigatorio = true,
          .nome = "DbEdt_Descricao", .colunas = 2},
         {.campo = "CD_MOTIVO", .rotulo = "Cód. Motivo", .nome = "DbEdt_CdMotivo", .largura = 8}},
        {{.campo = "ID_KORVGRUPO", .rotulo = "Setor Responsável", .pronto = CB_Setor},
         {.campo = "EMAIL", .rotulo = "E-mail", .tipo = TipoCampo::Misto, .nome = "DbEdt_Email"}},
        {{.campo = "TP_INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca, .nome = "DbChk_Inativo"},
         {.campo = "INFORMA_ND_ORIGINAL", .rotulo = "Informa ND Original", .tipo = TipoCampo::Marca,
          .nome = "DbChk_InformaND", .marcado = "S", .desmarcado = "N"},
         {.campo = "DATA_EMISSAO_IGUAL_ND_ORIGINAL", .rotulo = "Data de Emissão igual à ND Original",
          .tipo = TipoCampo::Marca, .nome = "DbChk_DataEmissao", .marcado = "S", .desmarcado = "N"}},
        {{.campo = "TP_PARETO", .rotulo = "", .pronto = pareto}},
    });

    // With :tipo at 0 the first half of the condition is true for every row and the filter drops
    // out; with 4 only the reasons of type 4 remain.
    Qry_Lista = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select m.ds_motivo, case when m.tp_inativo then 'S' else 'N' end as inativo, m.seq, "
                       "m.tp_motivo from dbo.motivos m where (:tipo = 0 or m.tp_motivo = :tipo) "
                       "order by m.ds_motivo, m.seq"),
        this);
    Qry_Lista->setObjectName(QStringLiteral("Qry_Lista"));
    Qry_Lista->setReadOnly(true);
    Grade_Motivos = CriaGradeLista(Painel, QStringLiteral("Grade_Motivos"), Qry_Lista,
                                   {{.fieldName = QStringLiteral("DS_MOTIVO"), .title = QStringLiteral("Descrição"),
                                     .width = 360},
                                    {.fieldName = QStringLiteral("INATIVO"), .title = QStringLiteral("Inativo"),
                                     .width = 60},
                                    {.fieldName = QStringLiteral("SEQ"), .title = QStringLiteral("Código"),
                                     .width = 60}});
    // rowCount() is the first row below the declared fields, and a column span of -1 carries the
    // grid to the right edge.
    campos->grade()->addWidget(Grade_Motivos, campos->grade()->rowCount(), 0, 1, -1);

    // These connections are live before the combos are filled, so code that fills or moves a combo
    // must block its signals unless it wants the handler to run.
    connect(CB_Tipo, &QComboBox::currentIndexChanged, this, [this] { ExecutaAcao(this, [this] { CB_TipoChange(); }); });
    connect(CB_Setor, &QComboBox::currentIndexChanged, this, [this] { ExecutaAcao(this, [this] { CB_SetorChange(); }); });
    connect(Qry_Lista, &korv::db::Dataset::scrolled, this, [this] { ExecutaAcao(this, [this] { ListaScroll(); }); });
    Grade_Motivos->onDblClick = [this] { ExecutaAcao(this, [this] { ListaDblClick(); }); };
    AoClicar(SB_CadTipo, this, [this] { SB_CadTipoClick(); });
}

// --- Lists ----------------------------------------------------------------------------------------

void TFCadMotivo::CarregaTipos()
{
    // Clearing and refilling moves the current index. Unblocked, that would run CB_TipoChange,
    // which reloads the list or, during an edit, overwrites the record's type.
    QSignalBlocker bloqueio(CB_Tipo);
    const QString atual = CB_Tipo->currentText();
    CB_Tipo->clear();
    QueryPtr tipos = ExecutaSql(QStringLiteral(
        "select tp_motivo || ' - ' || ds_motivo_tipo as item from dbo.motivos_tipo order by tp_motivo"));
    for (; !tipos->eof(); tipos->next())
        CB_Tipo->addItem(tipos->field(0).asString());
    // Qt selects the first item added to an empty combo, so the index is always set again here.
    // The old choice is looked up by its full text; if that is no longer listed, findText gives -1
    // and no type is chosen.
    CB_Tipo->setCurrentIndex(CB_Tipo->findText(atual));
}

void TFCadMotivo::CarregaSetores()
{
    QSignalBlocker bloqueio(CB_Setor);
    CB_Setor->clear();
    // The text is for reading, with department 7 ending in "07"; the item's data holds the idgrupo
    // itself, which is what goes into the record.
    QueryPtr setores = ExecutaSql(QStringLiteral(
        "select grupo || ' - ' || lpad(idgrupo::text, 2, '0') as item, idgrupo from dbo.korvgrupo order by grupo"));
    for (; !setores->eof(); setores->next())
        CB_Setor->addItem(setores->field(0).asString(), setores->field(1).value());
    CB_Setor->setCurrentIndex(-1);
}

int TFCadMotivo::tipoEscolhido() const
{
    // 0 means that no type is chosen, which the list query takes as all types and IncluirClick as
    // nothing to write.
    return numeroAntesDoHifen(CB_Tipo->currentText());
}

void TFCadMotivo::CarregaLista()
{
    // While the flag is up, ListaScroll ignores the moves caused by the reload, so the record in
    // Qry stays as it is until the user moves in the list.
    m_abrindo = true;
    Qry_Lista->close();
    // The parameter appears twice in the query, so its value is given twice.
    Qry_Lista->setParamValues({tipoEscolhido(), tipoEscolhido()});
    Qry_Lista->open();
    m_abrindo = false;
}

// The type and department lists show those of the reason on the screen.
void TFCadMotivo::mostraTipoESetor()
{
    if (!Qry->isActive() || Qry->isEmpty())
        return;
    {
        QSignalBlocker bloqueio(CB_Tipo);
        const int tipo = Qry->fieldByName(QStringLiteral("TP_MOTIVO")).asInteger();
        // The types are compared by number, not text. The list is not filtered again: with all
        // types listed, moving to a reason of type 4 shows type 4 in the combo while the other
        // rows stay, and the next CarregaLista uses 4.
        for (int i = 0; i < CB_Tipo->count(); ++i)
            if (numeroAntesDoHifen(CB_Tipo->itemText(i)) == tipo)
                CB_Tipo->setCurrentIndex(i);
    }
    QSignalBlocker bloqueio(CB_Setor);
    const korv::db::Field& setor = Qry->fieldByName(QStringLiteral("ID_KORVGRUPO"));
    // A null department blanks the combo without a word. One that is set but not in the list
    // blanks it too, and the user is warned.
    CB_Setor->setCurrentIndex(setor.isNull() ? -1 : CB_Setor->findData(setor.value()));
    if (!setor.isNull() && CB_Setor->currentIndex() < 0)
        MensagemSistema(this, QStringLiteral("Não foi possível definir o Setor Responsável!"), MB_ICONWARNING);
}

void TFCadMotivo::ajustaLista()
{
    // The grid is locked during an edit so that the user can't move to another reason halfway. The
    // type is part of the key, so during an edit it can be chosen only for a new reason (action
    // "I"). Call this after each change of edit state.
    const bool editando = EmEdicao(*Qry);
    Grade_Motivos->setEnabled(!editando);
    CB_Tipo->setEnabled(!editando || Acao() == QLatin1String("I"));
    CB_Setor->setEnabled(editando);
}

// --- Handlers -------------------------------------------------------------------------------------

void TFCadMotivo::CB_TipoChange()
{
    // The combo has two roles: during an edit it sets the record's type and leaves the list alone,
    // otherwise it filters the list.
    if (EmEdicao(*Qry)) {
        Qry->fieldByName(QStringLiteral("TP_MOTIVO")).setValue(tipoEscolhido());
        return;
    }
    CarregaLista();
}

void TFCadMotivo::CB_SetorChange()
{
    if (!EmEdicao(*Qry))
        return;
    korv::db::Field& setor = Qry->fieldByName(QStringLiteral("ID_KORVGRUPO"));
    // No selection is stored as null, not as 0, which mostraTipoESetor reads back as a blank
    // combo.
    if (CB_Setor->currentIndex() < 0)
        setor.clear();
    else
        setor.setValue(CB_Setor->currentData());
}

void TFCadMotivo::ListaScroll()
{
    if (m_abrindo || EmEdicao(*Qry) || Qry_Lista->isEmpty())
        return;
    Editor().abrePorChaves({Qry_Lista->fieldByName(QStringLiteral("TP_MOTIVO")).asString(),
                            Qry_Lista->fieldByName(QStringLiteral("SEQ")).asString()});
    mostraTipoESetor();
    Botoes();
}

void TFCadMotivo::ListaDblClick()
{
    if (Qry_Lista->isEmpty())
        return;
    // The settings are opened for the row under the grid's cursor, taken from Qry_Lista and not
    // from the record in Qry.
    auto* campos = new TFCadMotivoCampo(Qry_Lista->fieldByName(QStringLiteral("TP_MOTIVO")).asInteger(),
                                        Qry_Lista->fieldByName(QStringLiteral("SEQ")).asInteger());
    MostraFormulario(campos, true);
}

void TFCadMotivo::SB_CadTipoClick()
{
    AbreFormularioPorNome(QStringLiteral("TFCadMotivoTipo"), true);
    // The types may have changed in the form just opened, so the combo is filled again; the
    // current choice is kept if its text is still there.
    CarregaTipos();
}

void TFCadMotivo::IncluirClick()
{
    TFCadModel::IncluirClick();
    // A type chosen earlier as a filter fires no change now, so it is copied into the new record
    // here. With type 4 on show, the new reason starts with TP_MOTIVO 4.
    if (tipoEscolhido() != 0)
        Qry->fieldByName(QStringLiteral("TP_MOTIVO")).setValue(tipoEscolhido());
    QSignalBlocker bloqueio(CB_Setor);
    CB_Setor->setCurrentIndex(-1);
    ajustaLista();
    // Comes after ajustaLista, which enables the combo for an insertion; Qt gives no focus to a
    // disabled widget.
    CB_Tipo->setFocus();
    CB_Tipo->showPopup();
}

void TFCadMotivo::AlterarClick()
{
    TFCadModel::AlterarClick();
    ajustaLista();
}

void TFCadMotivo::GravarClick()
{
    try {
        TFCadModel::GravarClick();
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, QStringLiteral("Ocorreu o seguinte erro:\n") + erro.userMessage(), MB_ICONERROR);
        // Leaves the handler once the message is shown, so that the reload below doesn't run after
        // a failed save.
        throw korv::db::Abort();
    }
    // The reload filters by the type now in the combo, so after an insertion the list shows the
    // reasons of the new record's type.
    CarregaLista();
    ajustaLista();
    mostraTipoESetor();
}

void TFCadMotivo::ExcluirClick()
{
    TFCadModel::ExcluirClick();
    CarregaLista();
    ajustaLista();
}

void TFCadMotivo::CancelarClick()
{
    // Cancelling in the base does not touch the unbound combos; mostraTipoESetor puts them back to
    // the record's values, or leaves them alone when there is no record.
    TFCadModel::CancelarClick();
    ajustaLista();
    mostraTipoESetor();
}

void RegistraFormsMotivo()
{
    // AbreFormularioPorNome finds a form by this text, so it must match the name passed by callers
    // such as SB_CadTipoClick. TFCadMotivoCampo is not listed here: its constructor needs a
    // reason's type and number, and ListaDblClick creates it directly.
    korv::ui::FormRegistry::add<TFLogAlteracao>(QStringLiteral("TFLogAlteracao"));
    korv::ui::FormRegistry::add<TFCadMotivo>(QStringLiteral("TFCadMotivo"));
    korv::ui::FormRegistry::add<TFCadMotivoTipo>(QStringLiteral("TFCadMotivoTipo"));
}
