/*
 * Keeps a detail list in step with the selected row of a master list. The master's signals go
 * through mudouVigencia to the screen's handler, or straight to segueVigencia, which reads the
 * detail again when it is closed or its key differs from m_idDetalhe. Adding and deleting run a
 * declared action and then reopen the master on its first row. The screen places the widgets in
 * its layout and opens QryVigencia the first time.
 */
#include "management/telas/UListaVigenciaRP.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "forms/UFuncoesTela.h"
#include "management/telas/UAcaoRP.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MaskEdit.h"

TListaVigenciaRP::TListaVigenciaRP(QWidget* tela, DeclaracaoVigenciaRP declaracao)
    : QObject(tela), m_tela(tela), m_declaracao(std::move(declaracao))
{
    const auto& d = m_declaracao;
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    // An empty sqlMestre chooses the master kept by date, with a fixed query on tabelaVigencia and
    // the date entry visible. Otherwise query and columns come from the declaration and the entry
    // is hidden.
    const bool porVigencia = d.sqlMestre.isEmpty();
    QryVigencia = new korv::db::Dataset(
        conexao,
        porVigencia ? QStringLiteral("select id_vigencia, dt_vigencia from dbo.%1 order by id_vigencia").arg(d.tabelaVigencia)
                    : d.sqlMestre,
        tela);
    QryVigencia->setObjectName(d.qryVigencia);
    DSVigencia = new korv::ui::DataSource(QryVigencia, tela);
    DSVigencia->setObjectName(d.dsVigencia);
    QryDetalhe = new korv::db::Dataset(conexao, d.sqlDetalhe, tela);
    QryDetalhe->setObjectName(d.qryDetalhe);
    DSDetalhe = new korv::ui::DataSource(QryDetalhe, tela);
    DSDetalhe->setObjectName(d.dsDetalhe);

    m_entrada = new QWidget(tela);
    auto* linha = new QHBoxLayout(m_entrada);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(new QLabel(QStringLiteral("Vigência"), m_entrada));
    EdtVigencia = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), m_entrada);
    EdtVigencia->setObjectName(d.edtVigencia);
    linha->addWidget(EdtVigencia);
    BtnIncluirVigencia = CriaBotaoPesquisa(m_entrada, d.btnIncluirVigencia, QStringLiteral("Incluir vigência"));
    BtnIncluirVigencia->setText(QStringLiteral("+"));
    linha->addWidget(BtnIncluirVigencia);
    linha->addStretch();

    m_entrada->setVisible(porVigencia);
    m_grupo = new QGroupBox(porVigencia ? QStringLiteral("Vigências") : QString(), tela);
    auto* coluna = new QVBoxLayout(m_grupo);
    GridVigencia = CriaGradeLista(
        m_grupo, d.gridVigencia, DSVigencia,
        porVigencia ? std::vector<korv::ui::GridColumn>{{.fieldName = QStringLiteral("ID_VIGENCIA"), .title = QStringLiteral("ID")},
                                                        {.fieldName = QStringLiteral("DT_VIGENCIA"),
                                                         .title = QStringLiteral("Dt. Vigência"),
                                                         .dateTimeFormat = QStringLiteral("dd/MM/yyyy")}}
                    : d.colunasMestre);
    coluna->addWidget(GridVigencia);
    BtnExcluirVigencia = CriaBotaoPesquisa(m_grupo, d.btnExcluirVigencia, QStringLiteral("Excluir vigência"));
    BtnExcluirVigencia->setText(QStringLiteral("-"));
    coluna->addWidget(BtnExcluirVigencia);

    GridDetalhe = CriaGradeLista(tela, d.gridDetalhe, DSDetalhe, d.colunasDetalhe);

    // Every change of the selected validity (a click, an opening) shows its rows.
    connect(DSVigencia, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        // A signal that names a single field is ignored; only one without a field counts as a
        // change of the selected row.
        if (!campo)
            ExecutaAcao(m_tela, [this] { mudouVigencia(); });
    });
    connect(DSVigencia, &korv::ui::DataSource::stateChanged, this,
            [this] { ExecutaAcao(m_tela, [this] { mudouVigencia(); }); });
}

void TListaVigenciaRP::segueVigencia()
{
    if (!QryDetalhe->isActive() || idVigencia() != m_idDetalhe)
        reabreDetalhe();
}

int TListaVigenciaRP::idVigencia() const
{
    if (!QryVigencia->isActive() || QryVigencia->isEmpty())
        return 0;
    return QryVigencia->fieldByName(m_declaracao.campoChave).asInteger();
}

void TListaVigenciaRP::reabreDetalhe()
{
    const int id = idVigencia();
    QryDetalhe->close();
    // The key is remembered so that segueVigencia can compare it later. Without a master row it is
    // 0, and the detail is read for key 0.
    m_idDetalhe = id;
    QryDetalhe->setParamValues({id});
    QryDetalhe->open();
}

void TListaVigenciaRP::mostraIncluida(const QString& codigo)
{
    if (m_declaracao.sqlIncluida.isEmpty() || !QryDetalhe->isActive() || m_idDetalhe != idVigencia()) {
        reabreDetalhe();
        return;
    }
    if (!m_qryIncluida)
        m_qryIncluida = new korv::db::Dataset(QryDetalhe->connection(), m_declaracao.sqlIncluida, this);
    m_qryIncluida->close();
    m_qryIncluida->setParamValues({m_idDetalhe, codigo});
    m_qryIncluida->open();
    // The values are inserted by position, so a row with another number of columns cannot be used.
    if (m_qryIncluida->isEmpty() || m_qryIncluida->fieldCount() != QryDetalhe->fieldCount()) {
        reabreDetalhe();
        return;
    }
    std::vector<korv::db::Variant> valores;
    for (int i = 0; i < m_qryIncluida->fieldCount(); ++i)
        valores.push_back(m_qryIncluida->field(i).value());
    m_qryIncluida->close();
    // Before the first row of a code not below it: the newest of its code.
    const QString novo = valores.front().toString();
    // Binary search on column 0, which needs the query to sort as QString compares. With BHZ, GRU,
    // GRU, SAO and a new GRU, the middles 2 and 1 move depois down, the middle 0 moves antes to 1,
    // and the row goes in at 1, above the older GRU.
    int antes = 0;
    for (int depois = QryDetalhe->recordCount(); antes < depois;) {
        const int meio = (antes + depois) / 2;
        if (QryDetalhe->valueAt(meio, 0).toString() < novo)
            antes = meio + 1;
        else
            depois = meio;
    }
    QryDetalhe->insertReadRow(antes, std::move(valores));
}

void TListaVigenciaRP::reabreVigencias()
{
    QryVigencia->close();
    // Closing the detail makes segueVigencia read it again even when the selected key is the same
    // as before.
    QryDetalhe->close();
    QryVigencia->open();
    QryVigencia->first();
    segueVigencia();
}

void TListaVigenciaRP::incluiVigencia()
{
    const QDate data = DataDigitadaRP(m_tela, EdtVigencia, QStringLiteral("Vigência"));
    ExecutaAcaoRP(m_declaracao.incluiVigencia, {data});
    reabreVigencias();
}

void TListaVigenciaRP::excluiVigencia()
{
    // Key 0 means that no row is selected, so there is nothing to delete.
    if (idVigencia() == 0)
        return;
    ExecutaAcaoRP(m_declaracao.excluiVigencia, {idVigencia()});
    reabreVigencias();
}
