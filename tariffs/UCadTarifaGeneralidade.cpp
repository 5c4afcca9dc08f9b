/*
 * Links a client's tariff, for an origin and a destination in the capital or the interior, to a
 * main surcharge set and an optional FOB set. The base class drives saving and copying: it calls
 * escreveLinha to fill the row, runs the stored procedure and reopens the result with the keys
 * from chavesGravadas. The search works the other way round: it moves the hub to the chosen row's
 * tariff and then opens that row. The six keys must stand in the same order in the select, in
 * chavesGravadas and in the list that pesquisa hands to abreLinha.
 */
#include "tariffs/UCadTarifaGeneralidade.h"

#include <QGroupBox>
#include <QLineEdit>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"

namespace {

// Labels and stored values pair up by position: choosing "Capital" puts "C" in the field and
// "Interior" puts "I".
korv::ui::DBRadioGroup* criaLocal(QWidget* pai, korv::ui::DataSource* ds, const QString& nome, const QString& titulo,
                                  const QString& campo)
{
    auto* grupo = new korv::ui::DBRadioGroup(titulo, pai);
    grupo->setObjectName(nome);
    grupo->setItems({QStringLiteral("Capital"), QStringLiteral("Interior")}, {QStringLiteral("C"), QStringLiteral("I")});
    grupo->bind(ds, campo);
    return grupo;
}

}  // namespace

TFCadTarifaGeneralidade::TFCadTarifaGeneralidade(QWidget* parent) : TFCadTarifaGeneralidadeBase(parent)
{
    montaBase(QStringLiteral("FCadTarifaGeneralidade"), QStringLiteral("Generalidade x Localização"),
              QStringLiteral("select t.* from dbo.tarifa_generalidade t where t.tipo_tarifa = :tipo_tarifa "
                             "and t.sig_tarifa = :sig_tarifa and t.mod_tarifa = :mod_tarifa "
                             "and t.cod_cnpj_cpf = :cod_cnpj_cpf and t.loc_origem = :loc_origem "
                             "and t.loc_destino = :loc_destino"),
              QStringLiteral("STORED_IAE_TARIFA_GENERALIDADE"), true);
    // Both boxes need their column names before criaCaixaGeneralidade runs below, because it binds
    // the sigla edit to campoSigla at once.
    m_generalidade = {.campoSigla = QStringLiteral("SIG_GENERALIDADE"), .campoModelo = QStringLiteral("MOD_GENERALIDADE")};
    m_fob = {.campoSigla = QStringLiteral("SIG_GENERALIDADE_FOB"), .campoModelo = QStringLiteral("MOD_GENERALIDADE_FOB")};
    rgLocOrigem = criaLocal(Painel, ds, QStringLiteral("rgLocOrigem"), QStringLiteral("Local Origem"),
                            QStringLiteral("LOC_ORIGEM"));
    rgLocDestino = criaLocal(Painel, ds, QStringLiteral("rgLocDestino"), QStringLiteral("Local Destino"),
                             QStringLiteral("LOC_DESTINO"));
    const QString busca = QStringLiteral("SIG_GRUPOCLIENTE,DESCRICAO");
    DeclaraCampos({
        {{.campo = "LOC_ORIGEM", .rotulo = {}, .pronto = rgLocOrigem},
         {.campo = "LOC_DESTINO", .rotulo = {}, .pronto = rgLocDestino}},
        {{.campo = "GB_Generalidade", .rotulo = {},
          .pronto = criaCaixaGeneralidade(m_generalidade, QStringLiteral("Generalidade"), {}, busca, Painel)},
         {.campo = "GB_GeneralidadeFob", .rotulo = {},
          .pronto = criaCaixaGeneralidade(m_fob, QStringLiteral("Generalidade FOB"), QStringLiteral("Fob"), busca,
                                          Painel)}},
    });
    SetVar({.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços",
            .paramRetorno1 = "@RETCNPJ", .chaveSimples = false});
    FormCreate();
    // Sets Copiar from the present state of the query and of Incluir, without waiting for the
    // first signal.
    atualizaCopiar();
}

void TFCadTarifaGeneralidade::IncluirClick()
{
    TFCadTarifaGeneralidadeBase::IncluirClick();
    // The defaults may go only into a row that is being entered; if the base did not start one,
    // nothing is written.
    if (!EmEdicao(*Qry))
        return;
    Qry->fieldByName(QStringLiteral("LOC_ORIGEM")).setValue(QStringLiteral("C"));
    Qry->fieldByName(QStringLiteral("LOC_DESTINO")).setValue(QStringLiteral("C"));
    m_generalidade.modelo->clear();
    m_fob.modelo->clear();
}

// The FOB box and then the main set are checked before a field is written, so an Abort leaves the
// row's fields as they were. An empty FOB box counts as 0, "12 - X" gives 12, and text without a
// leading number stops the save.
void TFCadTarifaGeneralidade::escreveLinha(const QString& cnpj)
{
    const ContextoTarifa ctx = contexto();
    std::optional<int> fob = 0;
    if (!m_fob.modelo->text().trimmed().isEmpty()) {
        fob = numeroDaCaixa(m_fob);
        if (!fob) {
            aviso(QStringLiteral("Informe o modelo da generalidade Fob!"), MB_ICONINFORMATION);
            throw korv::db::Abort();
        }
    }
    escreveTarifaEGeneralidade(ctx);
    GravaRetorno(*Qry, QStringLiteral("COD_CNPJ_CPF"), cnpj);
    const QString siglaFob = CampoAtual(*Qry, QStringLiteral("SIG_GENERALIDADE_FOB")).trimmed();
    // The FOB sigla and number are stored together or not at all: if either is missing, both
    // columns become null. The sigla itself was put in the row by the lookup, so only the number
    // is written in the other branch.
    if (siglaFob.isEmpty() || *fob == 0) {
        Qry->fieldByName(QStringLiteral("SIG_GENERALIDADE_FOB")).clear();
        Qry->fieldByName(QStringLiteral("MOD_GENERALIDADE_FOB")).clear();
    } else {
        Qry->fieldByName(QStringLiteral("MOD_GENERALIDADE_FOB")).setValue(*fob);
    }
}

// The client is read from the procedure's answer and the other five keys from the row, in the
// order of the select's parameters.
QVariantList TFCadTarifaGeneralidade::chavesGravadas()
{
    return {CampoAtual(*Qry, QStringLiteral("TIPO_TARIFA")).toUpper(),
            CampoAtual(*Qry, QStringLiteral("SIG_TARIFA")).toUpper(),
            Qry->fieldByName(QStringLiteral("MOD_TARIFA")).asInteger(), parametro(QStringLiteral("@RETCNPJ")),
            CampoAtual(*Qry, QStringLiteral("LOC_ORIGEM")).toUpper(),
            CampoAtual(*Qry, QStringLiteral("LOC_DESTINO")).toUpper()};
}

bool TFCadTarifaGeneralidade::pesquisa()
{
    LimpaRetornoPesquisa(1, 4);
    PesquisaConfiguravel busca;
    busca.config.titulo = QStringLiteral("Pesquisa de Generalidade x Localização ");
    busca.config.tabela = QStringLiteral("VIEW_PESQUISA_TARIFA_GENERALIDADE");
    busca.config.colunas = QStringLiteral("*");
    busca.config.campos = QStringLiteral("MOD_GENERALIDADE,LOC_ORIGEM,LOC_DESTINO");
    busca.config.campoChave = QStringLiteral("MOD_GENERALIDADE");
    // The client column is the second filter, so the CNPJ must also be second in the restriction
    // list below; abrePesquisaRestrita puts it in FiltroEdits[2].
    busca.config.camposFiltro = {QString(), QStringLiteral("COD_CNPJ_CPF"), QString()};
    busca.config.ordem = QStringLiteral("TIPO_TARIFA,SIG_TARIFA,MOD_TARIFA");
    busca.config.retornos = {QStringLiteral("COD_CNPJ_CPF"), QStringLiteral("LOC_ORIGEM"), QStringLiteral("LOC_DESTINO"),
                             QStringLiteral("MOD_TARIFA"), QStringLiteral("SIG_TARIFA"), QStringLiteral("TIPO_TARIFA")};
    busca.rotulos = {QStringLiteral("Modelo da Generalidade"), QStringLiteral("Local Origem"),
                     QStringLiteral("Local Destino")};
    // Without a client the search would show every client's rows.
    const QString cnpj = m_contexto ? m_contexto->Cnpj() : QString();
    if (cnpj.isEmpty()) {
        aviso(QStringLiteral("Informe o CNPJ / CPF do cliente!"), MB_ICONINFORMATION);
        return false;
    }
    if (!abrePesquisaRestrita(busca, {QString(), cnpj}))
        return false;
    // The numbered answers follow the order of `retornos`. They are shared by the searches, so
    // they are copied to locals before the hub is asked to search its group.
    const QString cliente = RetornoPesquisa1.trimmed();
    const QString origem = RetornoPesquisa2.trimmed();
    const QString destino = RetornoPesquisa3.trimmed();
    const int modelo = RetornoPesquisa4.trimmed().toInt();
    const QString grupo = RetornoPesquisa5.trimmed();
    const QString tipo = RetornoPesquisa6.trimmed();
    // Saving and copying take the tariff from the context, not from the row. If the hub stayed on
    // another tariff, a copy of this row would be written under that one.
    if (m_contexto) {
        m_contexto->SelecionaTipoTarifa(tipo);
        m_contexto->PreSelecionaGrupo(grupo);
        m_contexto->PesquisaGrupo();
        m_contexto->SelecionaModelo(modelo);
    }
    abreLinha({tipo, grupo, modelo, cliente, origem, destino});
    return true;
}
