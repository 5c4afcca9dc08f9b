/*
 * Builds the bound combos and the id-with-description rows of the fleet screens, and keeps their
 * tabs and detail lists in step with the record shown. Two internal tables turn an enum value into
 * SQL, column names and titles, so a new list or lookup starts there. The controls read the
 * screen's query and data source, which must exist before the creating functions are called.
 * AtualizaAbasFrota and AbreListaDoRegistro share one test of what counts as a saved record, so
 * tabs and lists agree.
 */
#include "manifests/tela/UCamposFrota.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UCadModel.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DBControls.h"

namespace {

// The members point at string literals, so they stay valid after descricao returns the struct by
// value.
struct DescricaoLista {
    const char* sql;
    const char* chave;
    const char* nome;
};

DescricaoLista descricao(ListaFrota lista)
{
    switch (lista) {
    case ListaFrota::Servico:
        return {"select id_operacao, ds_operacao from dbo.operacao order by ds_operacao", "ID_OPERACAO", "DS_OPERACAO"};
    case ListaFrota::Departamento:
        return {"select cen_codigo, cen_nome from contfin.quelvi_centrodecusto order by cen_nome", "CEN_CODIGO", "CEN_NOME"};
    case ListaFrota::Filial:
        // The joined text keeps the alias grp_nome, because the combo looks its display column up
        // as GRP_NOME. A row with sigla "AB" and name "Centro" is listed as "AB - Centro".
        return {"select grp_codigo, grp_sigla || ' - ' || grp_nome as grp_nome from contfin.quelvi_grupoempresa "
                "order by grp_sigla",
                "GRP_CODIGO", "GRP_NOME"};
    case ListaFrota::Empresa:
        return {"select emp_codigo, emp_nome from contfin.quelvi_grupoempresa_filho order by emp_nome", "EMP_CODIGO",
                "EMP_NOME"};
    case ListaFrota::Categoria:
        return {"select id_categoria, ds_categoria from dbo.veiculo_categoria order by id_categoria", "ID_CATEGORIA",
                "DS_CATEGORIA"};
    }
    // Reached by a value outside the enum's cases; all three pointers are then null.
    return {};
}

struct DescricaoPesquisa {
    const char* titulo;
    const char* tabela;
    const char* chave;
    const char* descricao;
    const char* ordem;
};

DescricaoPesquisa descricao(PesquisaFrota pesquisa)
{
    // Any value other than Remuneracao falls through to the tracking supplier, so a new kind of
    // lookup needs its own branch here.
    if (pesquisa == PesquisaFrota::Remuneracao)
        return {"Pesquisa de Remunerações de Agregados", "dbo.pag_agregado_remuneracao", "ID_PAG_AGREGADO_REMUNERACAO",
                "DS_PAG_AGREGADO_REMUNERACAO", "DS_PAG_AGREGADO_REMUNERACAO"};
    return {"Pesquisa de Fornecedor de Equipamento de Rastreio", "dbo.fornecedor_equipamento_rastreio", "ID", "DESCRICAO",
            "ID"};
}

}  // namespace

korv::ui::DBLookupCombo* CriaListaFrota(TFCadModel* tela, ListaFrota lista, const QString& campo, const QString& nome)
{
    const DescricaoLista d = descricao(lista);
    auto* dados = new korv::db::Dataset(tela->Qry->connection(), QString::fromUtf8(d.sql), tela);
    dados->open();
    auto* combo = new korv::ui::DBLookupCombo(tela->Painel);
    combo->setObjectName(nome);
    combo->setLookup(dados, QLatin1String(d.chave), QLatin1String(d.nome));
    combo->bind(tela->ds, campo);
    return combo;
}

IdDescrito CriaIdDescrito(TFCadModel* tela, PesquisaFrota pesquisa, const QString& campo, const QString& sufixo)
{
    const DescricaoPesquisa d = descricao(pesquisa);
    auto* painel = new QWidget(tela->Painel);
    painel->setObjectName(QStringLiteral("Pnl") + sufixo);
    auto* layout = new QHBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* id = CriaDBEdit(painel, tela->ds, QStringLiteral("DbEdt_") + campo, campo);
    id->setReadOnlyField(true);
    id->setMaximumWidth(70);
    QAbstractButton* botao = CriaBotaoPesquisa(painel, QStringLiteral("SB_") + sufixo, QString::fromUtf8(d.titulo));
    auto* texto = new QLineEdit(painel);
    texto->setObjectName(QStringLiteral("Edt_Ds") + sufixo);
    texto->setReadOnly(true);
    layout->addWidget(id);
    layout->addWidget(botao);
    layout->addWidget(texto, 1);

    korv::db::Dataset* qry = tela->Qry;
    // Table and column names come from the constants above, while the id goes in as a parameter.
    // For the tracking supplier this gives "select DESCRICAO from
    // dbo.fornecedor_equipamento_rastreio where ID = :id".
    const QString sqlDescricao = QStringLiteral("select %1 from %2 where %3 = :id")
                                     .arg(QLatin1String(d.descricao), QLatin1String(d.tabela), QLatin1String(d.chave));
    // Captures by value, since it runs long after this function has returned. An empty id clears
    // the description without a query; any other id costs one query per call.
    auto mostra = [qry, texto, campo, sqlDescricao] {
        const QString valor = CampoAtual(*qry, campo);
        texto->setText(valor.isEmpty() ? QString()
                                       : qry->connection()->queryValue(sqlDescricao, {valor.toInt()}).toString());
    };
    // A null field stands for a change not tied to one field and refreshes the text too. Changes
    // of other fields are skipped, which saves a query for each of them. With texto as the
    // context, the connection ends when that edit is destroyed.
    QObject::connect(tela->ds, &korv::ui::DataSource::dataChanged, texto, [mostra, campo](korv::db::Field* f) {
        if (!f || f->name().compare(campo, Qt::CaseInsensitive) == 0)
            mostra();
    });
    QObject::connect(tela->ds, &korv::ui::DataSource::stateChanged, texto, mostra);

    PesquisaConfiguravel config{
        .config = {.titulo = QString::fromUtf8(d.titulo),
                   .retornos = {QStringLiteral("ID"), QStringLiteral("Descrição")},
                   .tabela = QLatin1String(d.tabela),
                   .colunas = QStringLiteral("%1 AS [ID], %2 AS [Descrição]").arg(QLatin1String(d.chave), QLatin1String(d.descricao)),
                   .campos = QStringLiteral("%1, %2").arg(QLatin1String(d.chave), QLatin1String(d.descricao)),
                   .campoChave = QLatin1String(d.chave),
                   .ordem = QLatin1String(d.ordem)},
        .rotulos = {QStringLiteral("ID"), QStringLiteral("Descrição")}};
    AoClicar(botao, tela, [tela, campo, config] {
        // Outside edit mode the button does nothing, so the lookup can't change a record that is
        // merely being viewed.
        if (!EmEdicao(*tela->Qry))
            return;
        const QString escolhido = AbrePesquisaConfiguravel(tela, config);
        GravaRetorno(*tela->Qry, campo, escolhido);
    });
    return {painel, texto};
}

namespace {

// A record counts as saved when the query is open, has a row, isn't inserting and its key has a
// value. The open test comes first, so the others are not reached on a closed query.
bool registroSalvo(TFCadModel& tela, const QString& chave)
{
    return tela.Qry->isActive() && !tela.Qry->isEmpty() && tela.Qry->state() != korv::db::DatasetState::Insert &&
           !CampoAtual(*tela.Qry, chave).isEmpty();
}

}  // namespace

bool AtualizaAbasFrota(TFCadModel& tela, QTabWidget& abas, const QString& chave, bool listaEmEdicao)
{
    const bool comRegistro = registroSalvo(tela, chave);
    // Starts at 1 because the first tab stays usable with or without a record.
    for (int i = 1; i < abas.count(); ++i)
        abas.setTabEnabled(i, comRegistro);
    if (!comRegistro && abas.currentIndex() > 0)
        abas.setCurrentIndex(0);
    // Locks the whole bar, the first tab included, whatever the tabs' own enabled state, so the
    // clerk can't leave the page by its tabs during a row edit.
    abas.tabBar()->setEnabled(!listaEmEdicao);
    return comRegistro;
}

void AbreListaDoRegistro(korv::db::Dataset& lista, TFCadModel& tela, const QString& chave)
{
    // Closing first drops the rows of the record shown before, even when nothing is opened
    // afterwards. It also means the new key is set on a closed dataset and open() reads with it.
    lista.close();
    if (!registroSalvo(tela, chave))
        return;
    lista.setParamValues({CampoAtual(*tela.Qry, chave)});
    lista.open();
}
