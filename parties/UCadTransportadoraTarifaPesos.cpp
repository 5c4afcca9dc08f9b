/*
 * Maintains the weight bands of one carrier tariff, one validity at a time. CarregaTarifaPesos
 * sets the tariff, preencheVigencias fills the combo with its stored validities and abreBandas
 * opens the query for the one selected; saving, cancelling and deleting end in that same
 * reopening. Dataset events lead to aoMudarBanda, which moves the surcharge panel to the current
 * band and sets the extra buttons. Surcharges and mass deletion both rest on chavesBanda, which is
 * empty unless a stored band is current. SomenteConsulta works one way: nothing here lifts it
 * again.
 */
#include "parties/UCadTransportadoraTarifaPesos.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UAcompanhaBotao.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "parties/UGeneralidadesTransportadora.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

namespace {

// The combo holds validities as text. preencheVigencias writes them and vigenciaEscolhida parses
// them with this one format; if the two differed, the parsed date would be invalid and no band
// would open.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

}  // namespace

TFCadTransportadoraTarifaPesos::TFCadTransportadoraTarifaPesos(QWidget* parent)
    : TFCadModel(parent), m_vigenciaPadrao(QDate::currentDate())
{
    // Must come before FormCreate: the HabilitaCampos override uses cbVigencia, DBGrid1 and
    // Generalidades, which montaTela creates.
    montaTela();
    SetVar({.nivel2 = QStringLiteral("Tarifa"),
            .nivel3 = QStringLiteral("Geral AWB"),
            .paramRetorno1 = "@RET_SIG_TRANSPORTADORA",
            .paramRetorno2 = "@RET_COD_TARIFA",
            .chaveSimples = false,
            .pedeMotivo = true,
            .tipoMotivo = 4});
    FormCreate();
    EscondeBotaoDaBarra(Pesquisar);
    EscondeBotaoDaBarra(Sair);
    // These two buttons are created after FormCreate and are null until then, which is why
    // HabilitaCampos tests btnImportar before touching them.
    btnImportar = BotaoNaBarra(QStringLiteral("btnImportar"), QStringLiteral("Importar"), QStringLiteral("Importar Tarifas"));
    btnExcluirTodos = BotaoNaBarra(QStringLiteral("btnExcluirTodos"), QStringLiteral("Excluir Todos"),
                                   QStringLiteral("Excluir Todas Tarifas"));
    AoClicar(btnImportar, this, [this] { ImportarClick(); });
    AoClicar(btnExcluirTodos, this, [this] { ExcluirTodosClick(); });
    // Importing goes under the right to change, since a sheet replaces bands already stored. The
    // right is read once, when the screen is built.
    m_podeImportar = DireitoBotaoNivel3(QStringLiteral("Tarifa"), QStringLiteral("Geral AWB"), QStringLiteral("Alterar"));
    // Every band of the validity goes under the right to delete one.
    AoMudarHabilitacao(Excluir, [this] { habilitaExcluirTodos(); });

    // A change to a single field passes that field and is skipped, as the current band stays the
    // same; only a signal without a field leads to a new look at the band.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            aoMudarBanda();
    });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { aoMudarBanda(); });
    // The activated signal comes from a choice by the user, not from setCurrentIndex. Refilling
    // the combo therefore does not reopen the bands, and each caller of preencheVigencias calls
    // abreBandas itself.
    connect(cbVigencia, &QComboBox::activated, this, [this] { ExecutaAcao(this, [this] { abreBandas(); }); });
    Generalidades->PreencheTipos();
    aoMudarBanda();
}

void TFCadTransportadoraTarifaPesos::montaTela()
{
    setObjectName(QStringLiteral("FCadTransportadoraTarifaPesos"));
    setWindowTitle(QStringLiteral("Transportadora Tarifa Pesos"));
    // setParamValues fills the parameters by position, so its callers give carrier, tariff and
    // validity in the order of this where clause.
    Qry->setSql(QStringLiteral(
        "select sig_transportadora, cod_tarifa, vigencia, seq, peso_de, peso_ate, valor_tarifa, vl_fixo, "
        "perc_advalorem, kg_adicional, tp_calcula_por_awb from dbo.transportadora_tarifa_pesos "
        "where sig_transportadora = :sig_transportadora and cod_tarifa = :cod_tarifa and vigencia = :vigencia "
        "order by seq"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TRANSPORTADORA_TARIFA_PESOS"));

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* filtro = new QGroupBox(QStringLiteral("Filtro Vigência"), Painel);
    filtro->setObjectName(QStringLiteral("gbFiltroVigencia"));
    cbVigencia = new QComboBox(filtro);
    cbVigencia->setObjectName(QStringLiteral("cbFiltroVigencia"));
    cbVigencia->setMinimumContentsLength(10);
    (new QHBoxLayout(filtro))->addWidget(cbVigencia);
    layout->addWidget(filtro);
    auto* campos = new QWidget(Painel);
    campos->setObjectName(QStringLiteral("PnCampos"));
    layout->addWidget(campos);
    DeclaraCampos({{{.campo = "SIG_TRANSPORTADORA", .rotulo = "Sigla", .tipo = TipoCampo::Leitura,
                     .nome = "DBEdit_Sigla", .largura = 5},
                    {.campo = "COD_TARIFA", .rotulo = "Tarifa", .tipo = TipoCampo::Leitura, .nome = "DBEdit_Tarifa",
                     .largura = 6},
                    {.campo = "VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data, .nome = "DBEdit_Vigencia"},
                    {.campo = "SEQ", .rotulo = "Seq", .tipo = TipoCampo::Leitura, .nome = "DBEdit_Seq", .largura = 5}},
                   {{.campo = "PESO_DE", .rotulo = "Peso Inicial", .tipo = TipoCampo::Numero, .obrigatorio = true,
                     .nome = "DBEdit_PesoDe", .largura = 10},
                    {.campo = "PESO_ATE", .rotulo = "Peso Final", .tipo = TipoCampo::Numero, .obrigatorio = true,
                     .nome = "DBEdit_PesoAte", .largura = 10},
                    {.campo = "VALOR_TARIFA", .rotulo = "Valor Tarifa", .tipo = TipoCampo::Numero, .obrigatorio = true,
                     .nome = "DBEdit_ValorTarifa", .largura = 10},
                    {.campo = "VL_FIXO", .rotulo = "Vl. Fixo", .tipo = TipoCampo::Marca, .nome = "ckVlFixo",
                     .marcado = "S", .desmarcado = "N"}},
                   {{.campo = "PERC_ADVALOREM", .rotulo = "% Ad-valorem", .tipo = TipoCampo::Numero,
                     .obrigatorio = true, .nome = "DBEdit_PercAdvalorem", .largura = 8},
                    {.campo = "KG_ADICIONAL", .rotulo = "KG Adicional", .tipo = TipoCampo::Numero,
                     .nome = "DBEdit_KgAdicional", .largura = 10},
                    {.campo = "TP_CALCULA_POR_AWB", .rotulo = "Calc. P/ AWB", .tipo = TipoCampo::Marca,
                     .nome = "ckCalculaPorAwb"}}},
                  campos);
    DBGrid1 = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds,
                             {{.fieldName = "VIGENCIA", .title = "Vigência", .width = 80},
                              {.fieldName = "SEQ", .title = "Seq", .width = 40},
                              {.fieldName = "PESO_DE", .title = "Peso Inicial", .width = 80},
                              {.fieldName = "PESO_ATE", .title = "Peso Final", .width = 80},
                              {.fieldName = "VALOR_TARIFA", .title = "Valor Tarifa", .width = 80},
                              {.fieldName = "VL_FIXO", .title = "Vl. Fixo", .width = 50},
                              {.fieldName = "PERC_ADVALOREM", .title = "% Advalorem", .width = 80},
                              {.fieldName = "KG_ADICIONAL", .title = "Kg. Adicional", .width = 80},
                              {.fieldName = "TP_CALCULA_POR_AWB", .title = "Calc. Por AWB", .width = 80}});
    layout->addWidget(DBGrid1, 1);
    // The panel gets functions instead of values, so it asks for the band current at that moment.
    // The four values of chavesBanda stand in the order of :sig, :cod, :vigencia and :seq in both
    // statements.
    Generalidades = new TGeneralidadesTransportadora(
        Painel, Qry->connection(),
        {.nivel = QStringLiteral("peso"),
         .comVigencia = false,
         .sqlLista = QStringLiteral(
             "select * from dbo.gettransportadora_tarifa_pesos_generalidade(:sig, :cod, :vigencia, :seq, 0)"),
         .sqlGrava = QStringLiteral("select dbo.stored_iae_transportadora_tarifa_pesos_generalidade(:tipo, :sig, :cod, "
                                    ":vigencia, :seq, :id, :valor)"),
         .chaves = [this] { return chavesBanda(); },
         .tarifa = [this] { return std::pair{m_sigla, m_codigo}; },
         .antesDeGravar = [this] { SolicitaMotivo(); }},
        QStringLiteral("Pesos"));
    layout->addWidget(Generalidades, 1);
}

// The key of the current stored band, or an empty list when the query is closed, has no rows or
// holds a row being typed, whose key may not exist in the table yet. The order matters: the
// surcharge statements and ExcluirTodosClick take the values by position.
QVariantList TFCadTransportadoraTarifaPesos::chavesBanda() const
{
    if (!Qry->isActive() || Qry->isEmpty() || EmEdicao(*Qry))
        return {};
    return {Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).asString(),
            Qry->fieldByName(QStringLiteral("COD_TARIFA")).asInteger(),
            Qry->fieldByName(QStringLiteral("VIGENCIA")).asDate(), Qry->fieldByName(QStringLiteral("SEQ")).asInteger()};
}

// An empty combo gives an invalid date, which abreBandas takes as "no bands to open".
QDate TFCadTransportadoraTarifaPesos::vigenciaEscolhida() const
{
    return QDate::fromString(cbVigencia->currentText(), kFormatoData);
}

// Selects preferida while it still has bands, else the first entry, which is the newest because
// the query sorts downwards. With three validities listed and the middle one just emptied, the
// refill finds two, misses the preferred text and selects index 0. With none left the index is -1.
// An invalid preferida formats to empty text and so also falls back to the newest.
void TFCadTransportadoraTarifaPesos::preencheVigencias(const QDate& preferida)
{
    korv::db::Dataset vigencias(Qry->connection(),
                                QStringLiteral("select distinct p.vigencia from dbo.transportadora_tarifa_pesos p "
                                               "where p.sig_transportadora = :sig and p.cod_tarifa = :cod "
                                               "order by p.vigencia desc"));
    vigencias.setParamValues({m_sigla, m_codigo});
    vigencias.open();
    cbVigencia->clear();
    for (vigencias.first(); !vigencias.eof(); vigencias.next())
        cbVigencia->addItem(vigencias.fieldByName(QStringLiteral("VIGENCIA")).asDate().toString(kFormatoData));
    const int escolhida = cbVigencia->findText(preferida.toString(kFormatoData));
    cbVigencia->setCurrentIndex(escolhida >= 0 ? escolhida : (cbVigencia->count() > 0 ? 0 : -1));
}

void TFCadTransportadoraTarifaPesos::CarregaTarifaPesos(const QString& sigla, int codigo)
{
    // Read before the refill clears the combo, so that coming back to the tab keeps the validity
    // the user had chosen.
    const QDate anterior = vigenciaEscolhida();
    Qry->close();
    // The code is brought to the form of the key: trimmed, in capitals and at most three
    // characters, so " abcd" becomes "ABC".
    m_sigla = sigla.trimmed().toUpper().left(3);
    m_codigo = codigo;
    preencheVigencias(anterior);
    abreBandas();
    // Written by hand because a tariff without bands has no row to fill these boxes from. It
    // follows abreBandas, so that the reopening does not wipe the text. A code of zero or less
    // shows as blank.
    Edit(QStringLiteral("SIG_TRANSPORTADORA"))->setText(m_sigla);
    Edit(QStringLiteral("COD_TARIFA"))->setText(m_codigo > 0 ? QString::number(m_codigo) : QString());
}

void TFCadTransportadoraTarifaPesos::abreBandas()
{
    Qry->close();
    // The surcharges are read again for the band shown after the reopening.
    Generalidades->Fecha();
    const QDate vigencia = vigenciaEscolhida();
    // Without a valid date the query stays closed, and IncluirClick opens it when the first band
    // is added.
    if (vigencia.isValid()) {
        Qry->setParamValues({m_sigla, m_codigo, vigencia});
        Qry->open();
        Generalidades->PreencheTipos();
        // Remembers the validity last shown with bands as the proposal for the next new band. An
        // empty result leaves it alone; before any band was shown it is the day the screen was
        // built.
        if (!Qry->isEmpty())
            m_vigenciaPadrao = Qry->fieldByName(QStringLiteral("VIGENCIA")).asDate();
    }
    Editor().guardaVersao();
    aoMudarBanda();
    Botoes();
}

void TFCadTransportadoraTarifaPesos::SomenteConsulta()
{
    m_somenteConsulta = true;
    // Switching the buttons off once would not last, because later state changes enable them
    // again. The listener turns each one off whenever it comes on; its own setEnabled finds the
    // button already off the next time, so the calls end there.
    for (QPushButton* botao : {Incluir, Alterar, Excluir, Gravar, Cancelar, btnImportar, btnExcluirTodos,
                               Generalidades->btnMais, Generalidades->btnMenos}) {
        botao->setEnabled(false);
        AoMudarHabilitacao(botao, [botao] {
            if (botao->isEnabled())
                botao->setEnabled(false);
        });
    }
}

void TFCadTransportadoraTarifaPesos::aoMudarBanda()
{
    Generalidades->Segue();
    // Alterar's state brings the user's right to change into the surcharge panel. An empty
    // chavesBanda also keeps the panel locked while a band is being typed.
    Generalidades->PermiteEdicao(!m_somenteConsulta && !chavesBanda().isEmpty() && Alterar->isEnabled());
    const bool semTarifa = m_sigla.isEmpty() || m_codigo <= 0;
    // Only ever switched off here; switching Incluir on is left to the base class, which knows the
    // rights.
    if (!EmEdicao(*Qry) && semTarifa)
        Incluir->setEnabled(false);
    btnImportar->setEnabled(m_podeImportar && !m_somenteConsulta && !semTarifa && !EmEdicao(*Qry));
    habilitaExcluirTodos();
}

// Runs from aoMudarBanda and again whenever Excluir is switched, so the button follows both the
// current band and the right to delete.
void TFCadTransportadoraTarifaPesos::habilitaExcluirTodos()
{
    btnExcluirTodos->setEnabled(Excluir->isEnabled() && !m_somenteConsulta && !chavesBanda().isEmpty());
}

void TFCadTransportadoraTarifaPesos::HabilitaCampos(bool habilitado)
{
    // The base goes first, since the lines below correct what it sets: VIGENCIA would otherwise
    // open together with the other fields.
    TFCadModel::HabilitaCampos(habilitado);
    // The sheet and the deletion of all wait while a row is typed.
    if (habilitado && btnImportar) {
        // Only the locking happens here; aoMudarBanda and habilitaExcluirTodos decide when the two
        // buttons come back.
        btnImportar->setEnabled(false);
        btnExcluirTodos->setEnabled(false);
    }
    // The validity is typed only for a new band; a band keeps its validity.
    Controle(QStringLiteral("VIGENCIA"))->setEnabled(false);
    // Choosing another validity closes the query, which would drop the row being typed; the combo
    // and the list therefore wait until it is saved or cancelled.
    cbVigencia->setEnabled(!habilitado);
    DBGrid1->setEnabled(!habilitado);
    HabilitaControles(Generalidades, !habilitado);
}

void TFCadTransportadoraTarifaPesos::IncluirClick()
{
    if (m_sigla.isEmpty() || m_codigo <= 0)
        return;
    if (!Qry->isActive()) {
        // A tariff without bands: an empty list to insert into.
        Qry->setParamValues({m_sigla, m_codigo, m_vigenciaPadrao});
        Qry->open();
    }
    // The base insert creates the row that the values below go into, so it has to come before
    // them.
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).setValue(m_sigla);
    Qry->fieldByName(QStringLiteral("COD_TARIFA")).setValue(m_codigo);
    // Proposes the validity shown last, so that several bands can be added to it in a row; the
    // user may type another one to start a new validity.
    Qry->fieldByName(QStringLiteral("VIGENCIA")).setValue(m_vigenciaPadrao);
    Qry->fieldByName(QStringLiteral("PERC_ADVALOREM")).setValue(100);
    Qry->fieldByName(QStringLiteral("VL_FIXO")).setValue(QStringLiteral("N"));
    Qry->fieldByName(QStringLiteral("TP_CALCULA_POR_AWB")).setValue(false);
    // HabilitaCampos closes VIGENCIA whatever it is told, so this has to follow the base insert.
    // It is the one place that opens the field.
    Controle(QStringLiteral("VIGENCIA"))->setEnabled(true);
    if (auto* peso = Edit(QStringLiteral("PESO_DE"))) {
        peso->setFocus();
        peso->selectAll();
    }
}

void TFCadTransportadoraTarifaPesos::GravarClick()
{
    // Runs before the comparison, so that the weights compared below have been filled in.
    ExigeObrigatorios();
    // Equal weights pass: 10 to 10 is accepted, 10.5 to 10 is not. The Abort leaves before the
    // base save, so nothing is sent.
    if (Qry->fieldByName(QStringLiteral("PESO_DE")).asCurrency() >
        Qry->fieldByName(QStringLiteral("PESO_ATE")).asCurrency()) {
        MensagemSistema(this, QStringLiteral("Peso Inicial ou Final está com Divergência."), MB_ICONWARNING);
        throw korv::db::Abort();
    }
    Controle(QStringLiteral("VIGENCIA"))->setEnabled(false);
    TFCadModel::GravarClick();
    // The procedure tells under which validity the band was stored. Selecting that one shows the
    // saved band even when the user typed a validity other than the one listed before.
    const QDate gravada = Stored->parameters().byName(QStringLiteral("@RET_VIGENCIA")).value.toDate();
    cbVigencia->clear();
    preencheVigencias(gravada);
    abreBandas();
}

void TFCadTransportadoraTarifaPesos::CancelarClick()
{
    Controle(QStringLiteral("VIGENCIA"))->setEnabled(false);
    TFCadModel::CancelarClick();
    // The combo was locked while the row was typed, so it still names the validity shown before
    // and the same list comes back.
    abreBandas();
}

void TFCadTransportadoraTarifaPesos::ExcluirClick()
{
    // Kept for the refill: if other bands remain the same validity stays selected, and if this was
    // its last band the newest one left is shown. A refused question returns with the list
    // untouched.
    const QDate vigencia = vigenciaEscolhida();
    if (!ExcluiComPergunta(QStringLiteral("Confirma exclusão?")))
        return;
    preencheVigencias(vigencia);
    abreBandas();
}

void TFCadTransportadoraTarifaPesos::ImportarClick()
{
    if (!btnImportar->isEnabled())
        return;
    // The sheet carries neither SEQ nor TP_CALCULA_POR_AWB. The reason for the change is asked
    // through antesDoArquivo, ahead of the file.
    const LayoutImportacao layout{
        .nome = QStringLiteral("TRANSPORTADORA_TARIFA_PESOS"),
        .tabelaReal = QStringLiteral("dbo.transportadora_tarifa_pesos"),
        .colunas = {QStringLiteral("SIG_TRANSPORTADORA"), QStringLiteral("COD_TARIFA"), QStringLiteral("VIGENCIA"),
                    QStringLiteral("PESO_DE"), QStringLiteral("PESO_ATE"), QStringLiteral("VALOR_TARIFA"),
                    QStringLiteral("VL_FIXO"), QStringLiteral("PERC_ADVALOREM"), QStringLiteral("KG_ADICIONAL")},
        .procedimento = QStringLiteral("STORED_IMPORTA_TARIFA_PESOS"),
        .antesDoArquivo = [this] { SolicitaMotivo(); }};
    // Reloads only after a successful import, since the sheet may have added or replaced
    // validities of the tariff shown.
    if (ImportaPlanilhaTela(this, *Qry->connection(), layout))
        CarregaTarifaPesos(m_sigla, m_codigo);
}

void TFCadTransportadoraTarifaPesos::ExcluirTodosClick()
{
    // Taken before the question and used to the end, so the deletion and the refill concern the
    // band that was current at the click.
    const QVariantList banda = chavesBanda();
    if (banda.isEmpty() || m_somenteConsulta)
        return;
    if (MensagemSistema(this, QStringLiteral("Confirma exclusão de todos registros?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SolicitaMotivo();
    try {
        // Sends 'X' with the full key of the current band. The band's remaining columns play no
        // part in this deletion and go as null.
        Qry->connection()->execute(
            QStringLiteral("select dbo.stored_iae_transportadora_tarifa_pesos('X', :sig, :cod, :vigencia, :seq, null, "
                           "null, null, null, null, null)"),
            banda);
    } catch (const korv::db::DbError& erro) {
        // A refusal by the database is shown here and the list stays as it is; other exceptions
        // pass on to the caller.
        MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
        return;
    }
    // Position 2 of chavesBanda is the validity just emptied. As it is no longer found among the
    // stored ones, the combo moves to the newest left, or to none.
    preencheVigencias(banda.at(2).toDate());
    abreBandas();
}
