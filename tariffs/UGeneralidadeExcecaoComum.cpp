/*
 * Builds the code-and-name groups of the surcharge exception screens and the settings of the
 * searches they open. The airport and city groups differ in their lookup and share criaGrupoChave,
 * where a click searches and writes the chosen code to the screen's dataset. The name beside the
 * code is not bound to the dataset: the click sets it during editing, and MostraNomeSigla or
 * MostraNomeCidade reads it from the database otherwise. PesquisaExcecao and RestricaoTarifa
 * belong together, one naming the filter columns and the other giving their values.
 */
#include "tariffs/UGeneralidadeExcecaoComum.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include "FuncaoGlobal/UGlobais.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "tariffs/UCadTarifaGeneralidadeBase.h"

namespace {

QLineEdit* criaNome(QGroupBox* grupo, const QString& nome)
{
    auto* edit = new QLineEdit(grupo);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    // Keeps the name out of the tab order, as it merely echoes the code.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

struct PesquisaChave {
    PesquisaConfiguravel pesquisa;
    QString consultaNome;
};

QGroupBox* criaGrupoChave(TFCadTarifaGeneralidadeBase* tela, const QString& titulo, const QString& campo,
                          const QString& prefixo, const QString& sufixo, QLineEdit** nome, const PesquisaChave& chave)
{
    auto* grupo = new QGroupBox(titulo, tela->Painel);
    grupo->setObjectName(QStringLiteral("GB_") + sufixo);
    auto* fila = new QHBoxLayout(grupo);
    auto* codigo = CriaDBEdit(grupo, tela->ds, QStringLiteral("DbEdt_") + prefixo + sufixo, campo);
    // Typing is barred so that, in this group, a code changes only through the lookup.
    codigo->setReadOnly(true);
    codigo->setMaximumWidth(70);
    fila->addWidget(codigo);
    QLineEdit* nomeEdit = nome ? criaNome(grupo, QStringLiteral("Edt_Nome") + sufixo) : nullptr;
    if (nome) {
        *nome = nomeEdit;
        fila->addWidget(nomeEdit, 1);
    }
    auto* botao = CriaBotaoPesquisa(grupo, QStringLiteral("SB_Pesq") + prefixo + sufixo, chave.pesquisa.config.titulo);
    fila->addWidget(botao);
    // Captured by value because the click comes long after chave, a local of criaGrupoSigla or
    // criaGrupoCidade, is gone.
    AoClicar(botao, tela, [tela, campo, nomeEdit, chave] {
        const QString valor = AbrePesquisaConfiguravel(tela, chave.pesquisa).trimmed();
        // The search opens in any state, but outside editing its result is dropped and both code
        // and name stay as they were.
        if (!EmEdicao(*tela->Qry))
            return;
        GravaRetorno(*tela->Qry, campo, valor);
        // The name is taken from the second return register, so the retornos of every lookup built
        // here must list the code first and the name second.
        if (nomeEdit)
            nomeEdit->setText(valor.isEmpty() ? QString() : RetornoPesquisa2.trimmed());
    });
    return grupo;
}

void mostraNome(korv::db::Dataset& query, const QString& campo, QLineEdit* nome, const QString& sql)
{
    if (!nome)
        return;
    const QString valor = CampoAtual(query, campo).trimmed();
    // Tested before the editing state, so that a new record without a code also loses the name
    // left by the row shown before.
    if (valor.isEmpty()) {
        nome->clear();
        return;
    }
    // While editing, the name set by the click stands and no query is made.
    if (EmEdicao(query))
        return;
    const korv::db::Variant texto = query.connection()->queryValue(sql, {valor});
    // A code that is no longer in the table shows an empty name.
    nome->setText(korv::db::isNullValue(texto) ? QString() : korv::db::valueToString(texto));
}

}  // namespace

QGroupBox* criaGrupoSigla(TFCadTarifaGeneralidadeBase* tela, const QString& titulo, const QString& campo,
                          const QString& sufixo, QLineEdit** nome)
{
    PesquisaChave chave;
    chave.pesquisa.config.titulo = QStringLiteral("Pesquisa de Sigla Aérea");
    chave.pesquisa.config.tabela = QStringLiteral("SIGLAAEREA");
    chave.pesquisa.config.colunas = QStringLiteral("SIGLA,NOME");
    chave.pesquisa.config.campos = QStringLiteral("SIGLA,NOME");
    chave.pesquisa.config.campoChave = QStringLiteral("SIGLA");
    chave.pesquisa.config.ordem = QStringLiteral("SIGLA");
    chave.pesquisa.config.retornos = {QStringLiteral("SIGLA"), QStringLiteral("NOME")};
    chave.pesquisa.rotulos = {QStringLiteral("sigla Aérea"), QStringLiteral("Nome")};
    return criaGrupoChave(tela, titulo, campo, QStringLiteral("Sig"), sufixo, nome, chave);
}

QGroupBox* criaGrupoCidade(TFCadTarifaGeneralidadeBase* tela, const QString& titulo, const QString& campo,
                           const QString& sufixo, QLineEdit** nome)
{
    PesquisaChave chave;
    chave.pesquisa.config.titulo = QStringLiteral("Pesquisa de Cidades");
    chave.pesquisa.config.tabela = QStringLiteral("VIEW_PESQUISACIDADE");
    chave.pesquisa.config.colunas = QStringLiteral("DESCRICAO, SIG_ESTADO, SIG_SIGLAAEREA, SIG_SIGLAAEREAAUX, CODIGO");
    chave.pesquisa.config.campos = QStringLiteral("DESCRICAO, SIG_SIGLAAEREA");
    chave.pesquisa.config.campoChave = QStringLiteral("DESCRICAO");
    chave.pesquisa.config.ordem = QStringLiteral("DESCRICAO");
    // The search is keyed on DESCRICAO but the record keeps codigo, the same code MostraNomeCidade
    // later looks the name up by.
    chave.pesquisa.config.retornos = {QStringLiteral("codigo"), QStringLiteral("DESCRICAO")};
    chave.pesquisa.rotulos = {QStringLiteral("Cidade"), QStringLiteral("Sigla Aérea")};
    return criaGrupoChave(tela, titulo, campo, QStringLiteral("Cid"), sufixo, nome, chave);
}

void MostraNomeSigla(korv::db::Dataset& query, const QString& campo, QLineEdit* nome)
{
    mostraNome(query, campo, nome, QStringLiteral("select nome from dbo.siglaaerea where sigla = :sigla"));
}

void MostraNomeCidade(korv::db::Dataset& query, const QString& campo, QLineEdit* nome)
{
    mostraNome(query, campo, nome, QStringLiteral("select descricao from dbo.cidade where codigo = :codigo"));
}

QString ViaGravada(const korv::db::Dataset& query)
{
    // " gru " is answered as "GRU" and a blank via as "000", so callers can compare without
    // trimming or testing for empty.
    const QString via = CampoAtual(query, QStringLiteral("VIA")).trimmed().toUpper();
    return via.isEmpty() ? QStringLiteral("000") : via;
}

PesquisaConfiguravel PesquisaExcecao(const QString& titulo, const QString& visao, const QString& campos,
                                     const QStringList& rotulos, const QString& ordem, const QStringList& retornos)
{
    PesquisaConfiguravel busca;
    busca.config.titulo = titulo;
    busca.config.tabela = visao;
    busca.config.colunas = QStringLiteral("*");
    busca.config.campos = campos;
    // The first of the campos is the key, so their order matters: "A, B" makes A the key.
    busca.config.campoChave = campos.section(QLatin1Char(','), 0, 0).trimmed();
    // RestricaoTarifa gives its values in this order; a change to one needs the same change in the
    // other.
    busca.config.camposFiltro = {QStringLiteral("TIPO_TARIFA"), QStringLiteral("SIG_TARIFA"),
                                 QStringLiteral("MOD_TARIFA")};
    busca.config.ordem = ordem;
    for (int i = 0; i < retornos.size() && i < int(busca.config.retornos.size()); ++i)
        busca.config.retornos[std::size_t(i)] = retornos[i];
    busca.rotulos = rotulos;
    return busca;
}

std::vector<QString> RestricaoTarifa(const ContextoTarifa& ctx)
{
    // The model is passed as text like the other two, so kind C, group X and model 12 give "C",
    // "X", "12".
    return {ctx.tipo, ctx.grupo, QString::number(ctx.modelo)};
}
