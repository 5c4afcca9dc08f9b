/*
 * Maintains a table of document types on top of the generic TFCadModel entry screen, which works
 * from the query, the procedure and the field list declared here. The user and sector lists are
 * plain combo boxes without a data binding, so this class carries their values both ways: from the
 * record to the lists when the dataset reaches Browse, and from the lists to the record in
 * GravarClick. Both lists must be filled before a record is shown, because the record's value is
 * looked up among their items.
 */
#include "documents/telas/UCadDoctoDiversos.h"

#include <QComboBox>

#include "FuncaoGlobal/UExecutaSql.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "platform/db/Dataset.h"

namespace {

// The sector id of a list item ("OPERAÇÕES - 3"): the number after the last hyphen, so that a
// sector whose own name holds a hyphen keeps its id; null when there is no number.
QVariant idDoSetor(const QString& item)
{
    // A missing number becomes an invalid QVariant, which GravarClick recognizes with isValid()
    // and stores as null.
    const std::optional<int> id = NumeroDoMotivo(item);
    return id ? QVariant(*id) : QVariant();
}

}  // namespace

// The widgets, the query and the fields are set up before FormCreate() runs; the two lists are
// loaded last, when their combo boxes exist.
TFCadDoctoDiversos::TFCadDoctoDiversos(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Documentos Diversos",
            .paramRetorno1 = "@retsigla",
            .pesquisa = "TFPesqDiversosColeta",
            .retornos = {"SIGLA_DOCTO", "DESC_DOCTO", "ID_DOCTO"}});
    FormCreate();
    CarregaUsuarios();
    CarregaSetores();
}

void TFCadDoctoDiversos::montaTela()
{
    setObjectName(QStringLiteral("FCadDoctoDiversos"));
    setWindowTitle(QStringLiteral("Cadastro de Documentos Diversos"));
    Qry->setSql(QStringLiteral(
        "select id_docto, sigla_docto, desc_docto, usuario, destinatario, id_setor, obrigatorio, is_nd, retornavel "
        "from dbo.docto_diversos where sigla_docto = :sigla_docto"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_DOCTO_DIVERSOS"));

    CB_Usuario = new QComboBox(Painel);
    CB_Usuario->setObjectName(QStringLiteral("CB_Usuario"));
    CB_Setor = new QComboBox(Painel);
    CB_Setor->setObjectName(QStringLiteral("CB_Setor"));

    DeclaraCampos({
        {{.campo = "SIGLA_DOCTO", .rotulo = "Sigla", .obrigatorio = true, .nome = "DbEdt_Sigla", .largura = 6},
         {.campo = "DESC_DOCTO", .rotulo = "Nome ( Não Abreviar )", .obrigatorio = true, .nome = "DbEdt_Nome",
          .colunas = 2}},
        {{.campo = "USUARIO", .rotulo = "Usuario Responsável", .pronto = CB_Usuario},
         {.campo = "ID_SETOR", .rotulo = "Setor Responsável", .colunas = 2, .pronto = CB_Setor}},
        {{.campo = "OBRIGATORIO", .rotulo = "Obrigatório", .tipo = TipoCampo::Marca, .nome = "DbChk_Obrigatorio"},
         {.campo = "IS_ND", .rotulo = "ND", .tipo = TipoCampo::Marca, .nome = "DbChk_ND"},
         {.campo = "RETORNAVEL", .rotulo = "Retornável", .tipo = TipoCampo::Marca, .nome = "DbChk_Retornavel"}},
    });

    // The lists have no data source of their own, so this signal is what makes them follow the
    // record.
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this] { DsColeta_DiversosStateChange(); });
}

void TFCadDoctoDiversos::CarregaUsuarios()
{
    // Signals stay blocked while the list is rebuilt. Adding the first item to an empty combo box
    // selects it, so the index is put back to -1 at the end; otherwise a user nobody chose would
    // be shown.
    QSignalBlocker bloqueio(CB_Usuario);
    CB_Usuario->clear();
    QueryPtr usuarios = ExecutaSql(QStringLiteral("select distinct usuario from dbo.modulousua order by usuario"));
    for (; !usuarios->eof(); usuarios->next())
        CB_Usuario->addItem(usuarios->field(0).asString());
    CB_Usuario->setCurrentIndex(-1);
}

void TFCadDoctoDiversos::CarregaSetores()
{
    QSignalBlocker bloqueio(CB_Setor);
    CB_Setor->clear();
    // The id is appended to the name so that the item text alone identifies the sector:
    // idDoSetor() reads it back, and two sectors of the same name remain distinct.
    QueryPtr setores = ExecutaSql(QStringLiteral(
        "select distinct grupo || ' - ' || idgrupo as item from dbo.korvgrupo order by item"));
    for (; !setores->eof(); setores->next())
        CB_Setor->addItem(setores->field(0).asString());
    CB_Setor->setCurrentIndex(-1);
}

void TFCadDoctoDiversos::DsColeta_DiversosStateChange()
{
    // Edit and Insert are left out, so what the clerk picks while typing is not overwritten.
    // Coming back to Browse shows the record's own values again.
    if (Qry->state() == korv::db::DatasetState::Browse)
        QryColeta_DiversosAfterOpen();
    else if (Qry->state() == korv::db::DatasetState::Inactive)
        QryColeta_DiversosAfterClose();
}

void TFCadDoctoDiversos::QryColeta_DiversosAfterClose()
{
    CB_Usuario->setCurrentIndex(-1);
    CB_Setor->setCurrentIndex(-1);
}

void TFCadDoctoDiversos::QryColeta_DiversosAfterOpen()
{
    const bool mostrando = Qry->isActive() && !Qry->isEmpty();
    // findText() gives -1 for a user who is no longer in the list, which shows as no selection.
    CB_Usuario->setCurrentIndex(
        mostrando ? CB_Usuario->findText(Qry->fieldByName(QStringLiteral("USUARIO")).asString().trimmed()) : -1);
    int setor = -1;
    if (mostrando && !Qry->fieldByName(QStringLiteral("ID_SETOR")).isNull()) {
        const int id = Qry->fieldByName(QStringLiteral("ID_SETOR")).asInteger();
        // The sector is matched by id and not by text, so a renamed sector is still found. The
        // loop stops at the first match; for id 3 it picks the item that ends in "- 3". An id not
        // in the list leaves -1.
        for (int i = 0; i < CB_Setor->count() && setor < 0; ++i)
            if (idDoSetor(CB_Setor->itemText(i)) == QVariant(id))
                setor = i;
    }
    CB_Setor->setCurrentIndex(setor);
}

void TFCadDoctoDiversos::HabilitaCampos(bool habilitado)
{
    // The base call comes first, because the last line below narrows what it enabled.
    TFCadModel::HabilitaCampos(habilitado);
    CB_Usuario->setEnabled(habilitado);
    CB_Setor->setEnabled(habilitado);
    // The sigla is the type's key: typed for a new type only.
    Controle(QStringLiteral("SIGLA_DOCTO"))->setEnabled(habilitado && Acao() == QLatin1String("I"));
}

void TFCadDoctoDiversos::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The three marks start as false rather than null, so a mark the clerk never touches is stored
    // as a definite no.
    for (const char* opcao : {"OBRIGATORIO", "IS_ND", "RETORNAVEL"})
        Qry->fieldByName(QLatin1String(opcao)).setValue(false);
    // A new record has neither user nor sector yet; this clears what the lists still show of the
    // record before it.
    QryColeta_DiversosAfterClose();
    Controle(QStringLiteral("SIGLA_DOCTO"))->setFocus();
}

void TFCadDoctoDiversos::GravarClick()
{
    // The required fields are checked before the record is touched. The lists are then copied into
    // it, and this has to happen before the base class saves; with no user selected the text
    // copied is empty.
    ExigeObrigatorios();
    Qry->fieldByName(QStringLiteral("USUARIO")).setValue(CB_Usuario->currentText());
    korv::db::Field& setor = Qry->fieldByName(QStringLiteral("ID_SETOR"));
    const QVariant id = idDoSetor(CB_Setor->currentText());
    if (id.isValid())
        setor.setValue(id);
    else
        setor.clear();
    TFCadModel::GravarClick();
}

void TFCadDoctoDiversos::ExcluirClick()
{
    ExcluiComPergunta(QStringLiteral("- Confirma exclusão"));
}
