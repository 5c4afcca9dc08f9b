/*
 * Builds the selection panel for route rows, loads its three lists with a single query and turns
 * the choices into a filter on a dataset the caller has opened. Carrega changes only the panel;
 * the rows follow when Aplica is called. The panel announces a validity picked by the user but
 * reloads nothing itself, so its owner has to call Carrega to get the places of that validity.
 */
#include "tariffs/UFiltroRotasCia.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

namespace {

QString Literal(const QString& texto)
{
    // Origin and destination can be typed, so quotes are doubled to stay inside the literal:
    // D'OESTE becomes 'D''OESTE'.
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

}  // namespace

// The table name goes into the SQL text of Carrega as it stands, not as a parameter, so it must be
// a valid table name.
TFiltroRotasCia::TFiltroRotasCia(QWidget* pai, const QString& tabela, const Nomes& nomes) : QWidget(pai), m_tabela(tabela)
{
    setObjectName(QStringLiteral("PnPesquisaSelecao"));
    auto* grade = new QGridLayout(this);
    auto rotulo = [this](const char* texto) { return new QLabel(QString::fromUtf8(texto), this); };
    auto lista = [this](const char* nome, bool editavel) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEditable(editavel);
        c->setMinimumContentsLength(10);
        return c;
    };
    SiglaCia = new QLineEdit(this);
    SiglaCia->setObjectName(QString::fromLatin1(nomes.sigla));
    SiglaCia->setReadOnly(true);
    SiglaCia->setMaximumWidth(60);
    Vigencia = lista(nomes.vigencia, false);
    Origem = lista(nomes.origem, true);
    Destino = lista(nomes.destino, true);
    Atualizar = new QPushButton(QStringLiteral("Atualizar"), this);
    Atualizar->setObjectName(QString::fromLatin1(nomes.atualizar));
    grade->addWidget(rotulo("Pesquisa e Seleção"), 0, 0, 1, 5);
    grade->addWidget(rotulo("Transportadora"), 1, 0);
    grade->addWidget(rotulo("Vigência"), 1, 1);
    grade->addWidget(rotulo("Origem"), 1, 2);
    grade->addWidget(rotulo("Destino"), 1, 3);
    grade->addWidget(SiglaCia, 2, 0);
    grade->addWidget(Vigencia, 2, 1);
    grade->addWidget(Origem, 2, 2);
    grade->addWidget(Destino, 2, 3);
    grade->addWidget(Atualizar, 2, 4);
    grade->setColumnStretch(5, 1);
    // The activated signal comes only from the user's own choice. The setCurrentIndex calls in
    // Carrega and CopiaDe do not raise it, so a reload started by this signal cannot start
    // another.
    connect(Vigencia, &QComboBox::activated, this, &TFiltroRotasCia::vigenciaEscolhida);
}

void TFiltroRotasCia::Limpa()
{
    for (QComboBox* lista : {Vigencia, Origem, Destino})
        lista->clear();
}

void TFiltroRotasCia::Carrega(korv::db::Connection* conexao, const QString& sigla, const QString& preferida)
{
    // Read before Limpa, which empties the list this text comes from.
    const QString atual = preferida.isEmpty() ? Vigencia->currentText() : preferida;
    Limpa();
    SiglaCia->setText(sigla);
    if (sigla.isEmpty() || !conexao)
        return;
    try {
        // One request: the validities newest first, and the places of the validity wanted when it
        // is stored, else of the newest.
        korv::db::Dataset listas(
            conexao,
            QStringLiteral("with cia as (select :s::varchar(3) as sigla, to_date(nullif(:v, ''), 'DD/MM/YYYY') as pedida), "
                           "vigencias as (select distinct t.vigencia from %1 t, cia where t.sig_transportadora = cia.sigla), "
                           "escolhida as (select coalesce((select v.vigencia from vigencias v, cia where v.vigencia = cia.pedida), "
                           "  (select max(v.vigencia) from vigencias v)) as vigencia), "
                           "rotas as (select t.sig_origem, t.sig_destino from %1 t, cia, escolhida e "
                           "  where t.sig_transportadora = cia.sigla and t.vigencia = e.vigencia) "
                           "select array_to_string(array(select to_char(v.vigencia, 'DD/MM/YYYY') from vigencias v "
                           "  order by v.vigencia desc), ','), to_char((select vigencia from escolhida), 'DD/MM/YYYY'), "
                           "array_to_string(array(select distinct sig_origem from rotas order by 1), ','), "
                           "array_to_string(array(select distinct sig_destino from rotas order by 1), ',')")
                .arg(m_tabela));
        // A text that is no date is sent empty and becomes null in the query, which then falls
        // back to the newest validity. With 01/01/2024 and 01/03/2024 stored, asking for
        // 01/02/2024 also gives the places of 01/03/2024.
        listas.setParamValues({sigla, QDate::fromString(atual, QStringLiteral("dd/MM/yyyy")).isValid() ? atual : QString()});
        listas.open();
        // Each list arrives as one comma-joined text. Skipping empty parts makes an airline
        // without rows give no item rather than a blank one.
        Vigencia->addItems(listas.field(0).asString().split(QLatin1Char(','), Qt::SkipEmptyParts));
        if (Vigencia->count() == 0)
            return;
        Origem->addItems(listas.field(2).asString().split(QLatin1Char(','), Qt::SkipEmptyParts));
        Destino->addItems(listas.field(3).asString().split(QLatin1Char(','), Qt::SkipEmptyParts));
        // Filling an empty combo box selects its first item; without this reset Aplica would
        // restrict the rows to the first origin and destination.
        Origem->setCurrentIndex(-1);
        Destino->setCurrentIndex(-1);
        // Field 1 is the validity the places were read for, so the three lists agree even when the
        // one asked for was not stored.
        Vigencia->setCurrentIndex(std::max(0, Vigencia->findText(listas.field(1).asString())));
    } catch (const korv::db::DbError&) {
        // The lists only help to choose: without them every row stays shown.
    }
}

void TFiltroRotasCia::Aplica(korv::db::Dataset& linhas) const
{
    if (!linhas.isActive())
        return;
    QStringList condicoes;
    const auto condicao = [&condicoes](const char* campo, const QComboBox* lista) {
        const QString texto = lista->currentText().trimmed();
        if (!texto.isEmpty())
            condicoes << QStringLiteral("%1 = %2").arg(QLatin1String(campo), Literal(texto));
    };
    // Validity is compared as text, so DS_VIGENCIA must hold the same dd/mm/yyyy form as the list.
    // With GRU as origin the filter reads DS_VIGENCIA = '01/03/2024' and SIG_ORIGEM = 'GRU'.
    condicao("DS_VIGENCIA", Vigencia);
    condicao("SIG_ORIGEM", Origem);
    condicao("SIG_DESTINO", Destino);
    if (condicoes.isEmpty()) {
        linhas.setFiltered(false);
        return;
    }
    linhas.setFilter(condicoes.join(QStringLiteral(" and ")));
    linhas.setFiltered(true);
}

void TFiltroRotasCia::CopiaDe(const TFiltroRotasCia& outro)
{
    const auto copia = [](QComboBox* para, const QComboBox* de) {
        // Matched by text, because the same position may hold another item in the other panel. A
        // text not found is typed into Origem or Destino, but Vigencia is not editable and is left
        // with none chosen.
        const int posicao = para->findText(de->currentText());
        if (posicao >= 0 || !para->isEditable())
            para->setCurrentIndex(posicao);
        else
            para->setEditText(de->currentText());
    };
    copia(Vigencia, outro.Vigencia);
    copia(Origem, outro.Origem);
    copia(Destino, outro.Destino);
}
