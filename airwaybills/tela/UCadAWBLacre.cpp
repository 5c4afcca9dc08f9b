/*
 * Keeps the seals of one waybill in two result sets read with the same key: Qry is the buffer that
 * saves and deletions work on, qryLacres is the list on screen. PreparaLacresAWB stores the key
 * and readies both, and MostraLacres sets the entry and buttons once they have been opened;
 * CarregaLacresAWB runs the two in that order. Saving and deleting first bring the buffer into
 * line with what was typed or selected, then call the inherited step and read both sets again.
 */
#include "airwaybills/tela/UCadAWBLacre.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "airwaybills/tela/UPainelEmbutidoAWB.h"
#include "forms/UHubTelas.h"

TFCadAWBLacre::TFCadAWBLacre(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Operação",
            .nivel3 = "Lançamento AWB",
            .paramRetorno1 = "@RET_SIG_TRANSPORTADORA",
            .paramRetorno2 = "@RET_AWB",
            .chaveSimples = false});
    FormCreate();
    // Only Incluir, Excluir, Gravar and Cancelar: the waybill screen owns the rest.
    for (QAbstractButton* botao : {Alterar, Pesquisar, Sair})
        EscondeBotaoDaBarra(botao);
}

void TFCadAWBLacre::montaTela()
{
    setObjectName(QStringLiteral("FCadAWBLacre"));
    setWindowTitle(QStringLiteral("Cadastro de AWB x LACRES"));
    // The edit buffer: one seal of the waybill; the number typed goes with it to the procedure.
    Qry->setSql(QStringLiteral("select al.sig_transportadora, al.awb, al.id_lacre, al.usuario, al.dt_hora, "
                               "l.serie_lacre, null::varchar(20) as session from dbo.awb_lacre al "
                               "join dbo.lacre l on l.id_lacre = al.id_lacre "
                               "where al.sig_transportadora = :sig_transportadora and al.awb = :awb order by l.serie_lacre"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_AWB_LACRE"));
    // Both halves of the key are read-only here: they come from the waybill screen, and
    // IncluirClick writes them into the new row.
    DeclaraCampos({
        {{.campo = "SIG_TRANSPORTADORA", .rotulo = "Transp.", .tipo = TipoCampo::Leitura, .nome = "DBEdit1", .largura = 4},
         {.campo = "AWB", .rotulo = "AWB", .tipo = TipoCampo::Leitura, .nome = "DBEdit2", .largura = 14}},
    });
    // Not bound to SERIE_LACRE: the typed text reaches the buffer when GravarClick copies it
    // there.
    edtLacre = new QLineEdit(Painel);
    edtLacre->setObjectName(QStringLiteral("edtLacre"));
    edtLacre->setMaxLength(30);
    MaiusculasAoDigitar(edtLacre);
    auto* linha = new QHBoxLayout;
    linha->addWidget(CriaRotulo(Painel, QStringLiteral("lblLacre"), QStringLiteral("Número do Lacre"), true));
    linha->addWidget(edtLacre, 1);
    // Separate from Qry so that the row selected in the grid does not depend on the row the buffer
    // stands on; ExcluirClick matches the two by ID_LACRE.
    qryLacres = new korv::db::Dataset(Qry->connection(),
                                      QStringLiteral("select al.sig_transportadora, al.awb, al.id_lacre, al.usuario, "
                                                     "al.dt_hora, l.serie_lacre from dbo.awb_lacre al "
                                                     "join dbo.lacre l on l.id_lacre = al.id_lacre "
                                                     "where al.sig_transportadora = :s and al.awb = :a order by l.serie_lacre"),
                                      this);
    qryLacres->setObjectName(QStringLiteral("qryLacres"));
    GridLacres = CriaGradeLista(Painel, QStringLiteral("GridLacres"), qryLacres,
                                {{QStringLiteral("SERIE_LACRE"), QStringLiteral("Número do Lacre")},
                                 {QStringLiteral("DT_HORA"), QStringLiteral("Dt.Inclusão")},
                                 {QStringLiteral("USUARIO"), QStringLiteral("Usuário")}});
    auto* extra = new QVBoxLayout;
    extra->addLayout(linha);
    extra->addWidget(GridLacres, 1);
    poeAbaixoDosCampos(Painel, extra);
}

// Both sets are closed before the empty-key test, so an empty key cannot leave the previous
// waybill's seals on screen. After a save the arguments refer to these same members; trimming
// builds a new string before the assignment, and normalising twice changes nothing.
std::vector<korv::db::Dataset*> TFCadAWBLacre::PreparaLacresAWB(const QString& transportadora, const QString& awb)
{
    m_transportadora = transportadora.trimmed().toUpper();
    m_awb = awb.trimmed();
    Qry->close();
    qryLacres->close();
    if (m_awb.isEmpty())
        return {};
    // Values go by position: Qry names its parameters :sig_transportadora and :awb, qryLacres :s
    // and :a, so both queries must keep the carrier first and the waybill second.
    for (korv::db::Dataset* dataset : {Qry, qryLacres})
        dataset->setParamValues({m_transportadora, m_awb});
    return {Qry, qryLacres};
}

void TFCadAWBLacre::MostraLacres()
{
    edtLacre->clear();
    HabilitaCampos(false);
    Botoes();
    // Botoes decides first and these conditions can only narrow its answer, so they must come
    // after it. Without a waybill nothing can be included, and without a listed seal nothing can
    // be deleted.
    Incluir->setEnabled(Incluir->isEnabled() && !m_awb.isEmpty());
    Excluir->setEnabled(Excluir->isEnabled() && qryLacres->isActive() && !qryLacres->isEmpty());
}

void TFCadAWBLacre::CarregaLacresAWB(const QString& transportadora, const QString& awb)
{
    korv::db::Dataset::openTogether(PreparaLacresAWB(transportadora, awb));
    MostraLacres();
}

void TFCadAWBLacre::IncluirClick()
{
    if (m_awb.isEmpty())
        return;
    if (!Qry->isActive()) {
        Qry->setParamValues({m_transportadora, m_awb});
        Qry->open();
    }
    TFCadModel::IncluirClick();
    // Written after the inherited call so that the key lands in the new row, not in the seal the
    // buffer stood on before.
    Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).setAsString(m_transportadora);
    Qry->fieldByName(QStringLiteral("AWB")).setAsString(m_awb);
    edtLacre->setEnabled(true);
    edtLacre->clear();
    edtLacre->setFocus();
}

void TFCadAWBLacre::GravarClick()
{
    // " ab12 " is saved as "AB12", and a number made of blanks counts as empty.
    const QString numero = edtLacre->text().trimmed().toUpper();
    if (numero.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
        edtLacre->setFocus();
        // Thrown rather than returned, so that a caller does not carry on as if the seal had been
        // saved.
        throw korv::db::Abort();
    }
    // The procedure finds the seal by its number or registers it, with the link.
    Qry->fieldByName(QStringLiteral("ID_LACRE")).clear();
    Qry->fieldByName(QStringLiteral("SERIE_LACRE")).setAsString(numero);
    TFCadModel::GravarClick();
    CarregaLacresAWB(m_transportadora, m_awb);
}

void TFCadAWBLacre::ExcluirClick()
{
    if (!qryLacres->isActive() || qryLacres->isEmpty() || !Qry->isActive())
        return;
    // The buffer stands on the seal the clerk selected in the list, not on its own first row.
    const int selecionado = qryLacres->fieldByName(QStringLiteral("ID_LACRE")).asInteger();
    // A seal listed but not found in the buffer ends the deletion here; going on would act on
    // whichever row the buffer happened to stand on.
    if (!Qry->locate(QStringLiteral("ID_LACRE"), selecionado))
        return;
    TFCadModel::ExcluirClick();
    CarregaLacresAWB(m_transportadora, m_awb);
}
