#include "tariffs/UFiltroRotasCia.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

namespace {

QString Literal(const QString& texto)
{
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

}  // namespace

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
    connect(Vigencia, &QComboBox::activated, this, &TFiltroRotasCia::vigenciaEscolhida);
}

void TFiltroRotasCia::Limpa()
{
    for (QComboBox* lista : {Vigencia, Origem, Destino})
        lista->clear();
}

void TFiltroRotasCia::Carrega(korv::db::Connection* conexao, const QString& sigla)
{
    const QString atual = Vigencia->currentText();
    Limpa();
    SiglaCia->setText(sigla);
    if (sigla.isEmpty() || !conexao)
        return;
    try {
        korv::db::Dataset vigencias(conexao, QStringLiteral("select distinct to_char(vigencia, 'DD/MM/YYYY') as ds, vigencia "
                                                            "from %1 where sig_transportadora = :s order by vigencia desc")
                                                 .arg(m_tabela));
        vigencias.setParamValues({sigla});
        for (vigencias.open(); !vigencias.eof(); vigencias.next())
            Vigencia->addItem(vigencias.field(0).asString());
        if (Vigencia->count() == 0)
            return;
        const int posicao = std::max(0, Vigencia->findText(atual));
        korv::db::Dataset lugares(conexao, QStringLiteral("with rotas as (select sig_origem, sig_destino from %1 "
                                                          "  where sig_transportadora = :s and vigencia = to_date(:v, 'DD/MM/YYYY')) "
                                                          "select array_to_string(array(select distinct sig_origem from rotas order by 1), ','), "
                                                          "array_to_string(array(select distinct sig_destino from rotas order by 1), ',')")
                                               .arg(m_tabela));
        lugares.setParamValues({sigla, Vigencia->itemText(posicao)});
        lugares.open();
        Origem->addItems(lugares.field(0).asString().split(QLatin1Char(','), Qt::SkipEmptyParts));
        Destino->addItems(lugares.field(1).asString().split(QLatin1Char(','), Qt::SkipEmptyParts));
        Origem->setCurrentIndex(-1);
        Destino->setCurrentIndex(-1);
        Vigencia->setCurrentIndex(posicao);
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
