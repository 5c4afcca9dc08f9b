/*
 * Builds the read-only boxes and the delivery label, and fills them from the loaded note with
 * small lookups of their own. LigaInformacoesND has to run first, because the other functions use
 * the controls it creates. The four city values live in the note's LugaresND object; whoever
 * changes them emits cidadesMudaram, and the label redraws itself from there. MostraInformacoesND
 * loads everything after a header is opened and falls back to LimpaInformacoesND when there is no
 * row.
 */
#include "dispatch/telas/UCadNotaDespachoInformacoes.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "dispatch/UColetaND.h"
#include "dispatch/UCubagemND.h"
#include "dispatch/ULocaisColetaEntregaND.h"
#include "dispatch/ULugaresND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPagadorND.h"
#include "dispatch/telas/UCadNotaDespacho.h"

namespace {

// Takes no focus at all, so neither Tab nor a click stops in the box.
QLineEdit* caixaLeitura(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// The label depends on the delivery city held in LugaresND, while the name of the place comes from
// the record. With place DEPOSITO, city SANTOS and state SP it reads "Local de Entrega : DEPOSITO
// - SANTOS - SP"; with a blank city it is emptied and hidden.
void mostraLocalEntrega(TFCadNotaDespacho& tela)
{
    TNotaDespacho& nota = tela.Documento();
    const korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    const TLugaresND& lugares = LugaresND(nota);
    const bool comLocal = nd.isActive() && !nd.isEmpty() && !lugares.CidadeEntrega.trimmed().isEmpty();
    tela.lblLocalEntrega->setText(
        comLocal ? QStringLiteral("Local de Entrega : ") + nd.fieldByName(QStringLiteral("LOCAL_ENTREGA")).asString().trimmed() +
                       QStringLiteral(" - ") + lugares.CidadeEntrega.trimmed() + QStringLiteral(" - ") + lugares.UFEntrega.trimmed()
                 : QString());
    tela.lblLocalEntrega->setVisible(comLocal);
}

// The one place where all four values are replaced. They are stored before the signal goes out, so
// a listener does not see the new pick-up city beside the old delivery city.
void defineCidadesLocais(TFCadNotaDespacho& tela, const QString& cidadeColeta, const QString& ufColeta,
                         const QString& cidadeEntrega, const QString& ufEntrega)
{
    TLugaresND& lugares = LugaresND(tela.Documento());
    lugares.CidadeColeta = cidadeColeta;
    lugares.UFColeta = ufColeta;
    lugares.CidadeEntrega = cidadeEntrega;
    lugares.UFEntrega = ufEntrega;
    emit LocaisColetaEntregaND(tela.Documento()).cidadesMudaram();
}

// The cities of the note's separate pick-up and delivery places, by their city codes.
void carregaCidadesLocais(TFCadNotaDespacho& tela)
{
    const korv::db::Dataset& nd = *tela.Documento().Qry_NotaDespacho;
    // The one-row subquery with left joins yields exactly one row for unique city codes, even if
    // both codes are null or unknown. The fields can therefore be read without an emptiness test,
    // and a missing city arrives as null and is shown as empty text.
    korv::db::Dataset cidades(&tela.Documento().Conexao(),
                              QStringLiteral("select c.descricao, c.sig_estado, e.descricao, e.sig_estado "
                                             "  from (select 1) x "
                                             "  left join dbo.cidade c on c.codigo = :coleta "
                                             "  left join dbo.cidade e on e.codigo = :entrega"));
    cidades.setParamValues({nd.fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).value(),
                            nd.fieldByName(QStringLiteral("LOCAL_ENTREGA_COD_CIDADE")).value()});
    cidades.open();
    defineCidadesLocais(tela, cidades.field(0).asString(), cidades.field(1).asString(), cidades.field(2).asString(),
                        cidades.field(3).asString());
}

void mostraManifestoSuframa(TFCadNotaDespacho& tela)
{
    const korv::db::Dataset& nd = *tela.Documento().Qry_NotaDespacho;
    korv::db::Dataset suframa(&tela.Documento().Conexao(),
                              QStringLiteral("select numero_suframa from dbo.getnotadespachosuframa(:grupo, :numero)"));
    suframa.setParamValues({nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                            nd.fieldByName(QStringLiteral("NUMERO_ND")).value()});
    suframa.open();
    // This function can return no row, so the box is emptied then; otherwise the number of the
    // note shown before would remain.
    tela.EdtManifestoSuframa->setText(suframa.isEmpty() ? QString() : suframa.field(0).asString());
}

// The ICMS total of the note's authorised CT-e.
void mostraTotalIcmsCTe(TFCadNotaDespacho& tela)
{
    const korv::db::Dataset& nd = *tela.Documento().Qry_NotaDespacho;
    korv::db::Dataset icms(&tela.Documento().Conexao(),
                           QStringLiteral("select dbo.getcteicmstotbynd(:grp, :nd) as vl_totalicms"));
    icms.setParamValues({nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                         nd.fieldByName(QStringLiteral("NUMERO_ND")).value()});
    icms.open();
    // The box has no member on the screen and is found by its object name, which must match the
    // one given in LigaInformacoesND. Selecting a scalar function gives one row, so no emptiness
    // test is needed.
    if (auto* total = tela.findChild<QLineEdit*>(QStringLiteral("edtTotalICMS")))
        total->setText(icms.field(0).asCurrency().toText());
}

}  // namespace

void LigaInformacoesND(TFCadNotaDespacho& tela)
{
    tela.edtTarPadCub = caixaLeitura(tela.TabValores, QStringLiteral("edtTarPadCub"));
    // The box joins the form of the calculation group when the tab has one, and otherwise goes
    // straight into the tab's own layout.
    if (auto* campos = tela.TabValores->findChild<QGroupBox*>(QStringLiteral("gbDadosCalculo")))
        qobject_cast<QFormLayout*>(campos->layout())->addRow(QStringLiteral("Pad.Cub."), tela.edtTarPadCub);
    else
        tela.TabValores->layout()->addWidget(tela.edtTarPadCub);

    tela.EdtManifestoSuframa = caixaLeitura(tela.TabInformativo, QStringLiteral("EdtManifestoSuframa"));
    QLineEdit* icms = caixaLeitura(tela.TabInformativo, QStringLiteral("edtTotalICMS"));
    // The boxes already exist at this point, so the functions that fill them work even when the
    // tab has no form layout to show them in rows.
    if (auto* informativo = qobject_cast<QFormLayout*>(tela.TabInformativo->layout())) {
        informativo->addRow(QStringLiteral("Manifesto Suframa"), tela.EdtManifestoSuframa);
        informativo->addRow(QStringLiteral("Vl. Total ICMS dos CT-e"), icms);
    }

    tela.lblLocalEntrega = new QLabel(tela.TabLancamento);
    tela.lblLocalEntrega->setObjectName(QStringLiteral("lblLocalEntrega"));
    tela.lblLocalEntrega->hide();
    // rowCount() is the index just past the last row, so the label gets a new row below the
    // existing fields, five columns wide.
    if (auto* grade = qobject_cast<QGridLayout*>(tela.TabLancamento->layout()))
        grade->addWidget(tela.lblLocalEntrega, grade->rowCount(), 0, 1, 5);

    TNotaDespacho& nota = tela.Documento();
    // Cities found by the pick-up link take the same path as those read from the record, so the
    // label is redrawn for them too.
    ColetaND(nota).Tela.mostraCidades = [&tela](const QString& cidadeColeta, const QString& ufColeta,
                                                const QString& cidadeEntrega, const QString& ufEntrega) {
        defineCidadesLocais(tela, cidadeColeta, ufColeta, cidadeEntrega, ufEntrega);
    };
    TLocaisColetaEntregaND& locais = LocaisColetaEntregaND(nota);
    QObject::connect(&locais, &TLocaisColetaEntregaND::cidadesMudaram, &tela, [&tela] { mostraLocalEntrega(tela); });
    TPagadorND& pagador = PagadorND(nota);
    // Signal joined to signal: this only asks for a redraw, so LugaresND must already hold the
    // delivery city when the payer object emits it.
    QObject::connect(&pagador, &TPagadorND::localEntregaPreenchido, &locais, &TLocaisColetaEntregaND::cidadesMudaram);
    // The city has to be erased before the signal, because the label stays visible as long as
    // LugaresND has a delivery city. The pick-up city is left alone.
    QObject::connect(&pagador, &TPagadorND::localEntregaLimpo, &tela, [&tela] {
        TLugaresND& lugares = LugaresND(tela.Documento());
        lugares.CidadeEntrega.clear();
        lugares.UFEntrega.clear();
        emit LocaisColetaEntregaND(tela.Documento()).cidadesMudaram();
    });
}

void MostraInformacoesND(TFCadNotaDespacho& tela)
{
    TNotaDespacho& nota = tela.Documento();
    const korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    if (!nd.isActive() || nd.isEmpty()) {
        LimpaInformacoesND(tela);
        return;
    }
    carregaCidadesLocais(tela);
    mostraManifestoSuframa(tela);
    mostraTotalIcmsCTe(tela);
    // The tariff's cubage standard depends on the issue date: a stored date that cannot be read
    // (stopped at the next change) shows none.
    const korv::db::Field& emissao = nd.fieldByName(QStringLiteral("DATA_EMISSAO"));
    // A null date still goes to the lookup; only a date that is present but invalid skips it. The
    // standard is then cleared, so that the one of the note shown before is not kept.
    if (emissao.isNull() || emissao.asDateTime().isValid())
        BuscaPadraoCubagemND(nota.Contexto(), nd, ConsultaCubagemND(nota.Contexto(), nota.Conexao(), nd));
    else
        nota.Contexto().PadraoCubagemND.clear();
    // Comes last because it shows what the steps above left in the context.
    MostraPadraoCubagemND(tela);
}

// Passing empty cities also hides the label, through the signal that defineCidadesLocais emits.
// The cubage box is left blank here and not at "167", since no note is shown; the value in the
// context is not touched.
void LimpaInformacoesND(TFCadNotaDespacho& tela)
{
    defineCidadesLocais(tela, QString(), QString(), QString(), QString());
    tela.EdtManifestoSuframa->clear();
    if (auto* total = tela.findChild<QLineEdit*>(QStringLiteral("edtTotalICMS")))
        total->clear();
    tela.edtTarPadCub->clear();
}

void MostraPadraoCubagemND(TFCadNotaDespacho& tela)
{
    const QString padrao = tela.Documento().Contexto().PadraoCubagemND.trimmed();
    // A context value of " 300 " is shown as "300", and an empty or blank one as "167".
    tela.edtTarPadCub->setText(padrao.isEmpty() ? QStringLiteral("167") : padrao);
}
