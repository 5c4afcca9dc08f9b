/*
 * Builds a panel that lists surcharges by kind, value and, when configured, validity date, and
 * adds or deletes them through SQL supplied by its host. The host's current keys and tariff come
 * from callbacks, asked again at each refresh and save, so the panel follows the host without
 * holding its row. Segue and Grava lead to Atualiza, which refills the validity combo when
 * m_vigenciasLidas no longer matches the tariff and then reopens Lista. Empty keys mean no row:
 * the list closes and a save does nothing. The constructor leaves cbTipo empty, so PreencheTipos
 * has to run before a surcharge can be added.
 */
#include "parties/UGeneralidadesTransportadora.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"

namespace {

// Accepts only a complete date: "05/03/2024" gives 5 March 2024, while "", "05/03" and
// "31/02/2024" give an invalid QDate, which callers detect with isValid.
QDate Data(const QString& texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

TGeneralidadesTransportadora::TGeneralidadesTransportadora(QWidget* pai, korv::db::Connection* conexao,
                                                           ConfigGeneralidades config, const QString& sufixo)
    : QGroupBox(QStringLiteral("Generalidades"), pai), m_conexao(conexao), m_config(std::move(config))
{
    setObjectName(QStringLiteral("gbGeneralidades") + sufixo);
    auto* grade = new QGridLayout(this);
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo") + sufixo);
    grade->addWidget(new QLabel(QStringLiteral("Tipo"), this), 0, 0);
    grade->addWidget(cbTipo, 1, 0);
    // Next free grid column. With the validity combo and its filter the controls fill columns 0 to
    // 5 and coluna ends at 6; with neither it ends at 4. The list below spans that final count.
    int coluna = 1;
    if (m_config.comVigencia) {
        cbVigencia = new QComboBox(this);
        cbVigencia->setObjectName(QStringLiteral("cbVigencia") + sufixo);
        cbVigencia->setEditable(true);
        // A whole dd/mm/yyyy shows.
        cbVigencia->setMinimumContentsLength(10);
        cbVigencia->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        grade->addWidget(new QLabel(QStringLiteral("Vigência"), this), 0, coluna);
        grade->addWidget(cbVigencia, 1, coluna++);
        cbVigencia->installEventFilter(this);
        connect(cbVigencia->lineEdit(), &QLineEdit::returnPressed, this, [this] { ExecutaAcao(this, [this] { Atualiza(); }); });
    }
    edtValor = new QLineEdit(this);
    edtValor->setObjectName(QStringLiteral("edtValor") + sufixo);
    MaiusculasAoDigitar(edtValor);
    grade->addWidget(new QLabel(QStringLiteral("Valor"), this), 0, coluna);
    grade->addWidget(edtValor, 1, coluna++);
    btnMais = new QPushButton(QStringLiteral("+"), this);
    btnMais->setObjectName(QStringLiteral("btnMais") + sufixo);
    btnMenos = new QPushButton(QStringLiteral("-"), this);
    btnMenos->setObjectName(QStringLiteral("btnMenos") + sufixo);
    grade->addWidget(btnMais, 1, coluna++);
    grade->addWidget(btnMenos, 1, coluna++);
    if (m_config.filtroVigencia) {
        ckFiltrarVigencia = new QCheckBox(QStringLiteral("Filtrar Vigência"), this);
        ckFiltrarVigencia->setObjectName(QStringLiteral("ckFiltrarVigencia") + sufixo);
        ckFiltrarVigencia->setChecked(true);
        grade->addWidget(ckFiltrarVigencia, 1, coluna++);
        AoClicar(ckFiltrarVigencia, this, [this] { Atualiza(); });
    }

    Lista = new korv::db::Dataset(m_conexao, m_config.sqlLista, this);
    // With DISTINCT, PostgreSQL orders only by selected expressions, so the raw date is selected
    // beside its text. Descending text order would put 31/01/2023 ahead of 01/02/2024; date order
    // puts the newest first, which Atualiza relies on when it takes item 0.
    m_vigencias = new korv::db::Dataset(
        m_conexao,
        QStringLiteral("select distinct to_char(p.vigencia, 'DD/MM/YYYY')::varchar(10) as vigencia, p.vigencia as data "
                       "from dbo.transportadora_tarifa_pesos p where p.sig_transportadora = :sig and p.cod_tarifa = :tar "
                       "order by p.vigencia desc"),
        this);
    std::vector<korv::ui::GridColumn> colunas{{.fieldName = "DS_TRANSPOTADORA_GEN_TIPO", .title = "Tipo", .width = 220}};
    if (m_config.comVigencia)
        colunas.push_back({.fieldName = "VIGENCIA", .title = "Vigência", .width = 90});
    colunas.push_back({.fieldName = "VL_GENERALIDADE", .title = "Valor", .width = 90});
    Grade = CriaGradeLista(this, QStringLiteral("dbgGeneralidades") + sufixo, Lista, std::move(colunas));
    grade->addWidget(Grade, 2, 0, 1, coluna);

    AoClicar(btnMais, this, [this] { Grava(QStringLiteral("I")); });
    AoClicar(btnMenos, this, [this] { Grava(QStringLiteral("E")); });
}

// Entering the validity combo rereads its dates, so bands changed since the last read are offered.
// The event still goes on to the base class, so the combo handles its focus as usual.
bool TGeneralidadesTransportadora::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == cbVigencia && evento->type() == QEvent::FocusIn)
        ExecutaAcao(this, [this] {
            InvalidaVigencias();
            Atualiza();
        });
    return QGroupBox::eventFilter(objeto, evento);
}

void TGeneralidadesTransportadora::PreencheTipos()
{
    // Taken before clear() so the same kind can be selected again after the refill. If it is no
    // longer offered the first kind is selected, or none (-1) when the query returns no rows.
    const QString texto = cbTipo->currentText();
    cbTipo->clear();
    korv::db::Dataset tipos(m_conexao,
                            QStringLiteral("select * from dbo.gettransportadora_generalidade_tipo(0, '', "
                                           "tp_modelo => :m, tp_trecho => :t, tp_peso => :p)"));
    // Levels other than the configured one are passed as null, not false: for "trecho" the values
    // are null, true, null, in the order :m, :t, :p.
    const auto serve = [this](const char* nivel) {
        return m_config.nivel == QLatin1String(nivel) ? QVariant(true) : QVariant();
    };
    tipos.setParamValues({serve("modelo"), serve("trecho"), serve("peso")});
    tipos.open();
    // Grava reads the id back from this "id - description" text, so the two must change together.
    for (tipos.first(); !tipos.eof(); tipos.next())
        cbTipo->addItem(tipos.fieldByName(QStringLiteral("ID_TRANSPORTADORA_GEN_TIPO")).asString() + QStringLiteral(" - ") +
                        tipos.fieldByName(QStringLiteral("DS_TRANSPOTADORA_GEN_TIPO")).asString());
    const int anterior = cbTipo->findText(texto);
    cbTipo->setCurrentIndex(anterior >= 0 ? anterior : (cbTipo->count() > 0 ? 0 : -1));
}

// Null, which lists every validity, when the check box is absent or unchecked; otherwise the
// combo's date, or 0001-01-01 for text such as "05/03".
QVariant TGeneralidadesTransportadora::vigenciaFiltro() const
{
    if (!ckFiltrarVigencia || !ckFiltrarVigencia->isChecked())
        return {};
    const QDate data = Data(cbVigencia->currentText());
    // A validity not yet typed shows nothing rather than every validity.
    return data.isValid() ? QVariant(data) : QVariant(QDate(1, 1, 1));
}

void TGeneralidadesTransportadora::Atualiza()
{
    // Both callbacks run before the empty test, so tarifa is also called when the host has no
    // current row.
    const QVariantList chaves = m_config.chaves();
    const auto [sigla, codigo] = m_config.tarifa();
    if (chaves.isEmpty()) {
        Fecha();
        return;
    }
    Lista->close();
    // The list's validity filter is the combo's text after it is refilled: the combo keeps the
    // text typed, or takes the newest validity when it had none.
    if (cbVigencia && m_vigenciasLidas != std::pair{sigla, codigo}) {
        // Kept aside because clear() and the first addItem both change an editable combo's text.
        // It is put back even if it is not among the dates read.
        QString texto = cbVigencia->currentText();
        m_vigencias->close();
        m_vigencias->setParamValues({sigla, codigo});
        m_vigencias->open();
        m_vigenciasLidas = std::pair{sigla, codigo};
        cbVigencia->blockSignals(true);
        cbVigencia->clear();
        for (m_vigencias->first(); !m_vigencias->eof(); m_vigencias->next())
            cbVigencia->addItem(m_vigencias->fieldByName(QStringLiteral("VIGENCIA")).asString());
        if (texto.trimmed().isEmpty() && cbVigencia->count() > 0)
            texto = cbVigencia->itemText(0);
        cbVigencia->setEditText(texto);
        cbVigencia->blockSignals(false);
    }
    if (cbVigencia)
        cbVigencia->setEnabled(true);
    QVariantList parametros = chaves;
    if (m_config.filtroVigencia)
        parametros << vigenciaFiltro();
    Lista->setParamValues(parametros);
    Lista->open();
    // Recorded only after a successful open, so a list that failed to open is tried again by the
    // next Segue.
    m_chavesListadas = chaves;
}

// A repeated notice with the same keys costs no query while the list is open. Changes to the rows
// themselves go unnoticed here, which is why Grava calls Atualiza directly.
void TGeneralidadesTransportadora::Segue()
{
    const QVariantList chaves = m_config.chaves();
    if (chaves.isEmpty())
        Fecha();
    else if (chaves != m_chavesListadas || !Lista->isActive())
        Atualiza();
}

void TGeneralidadesTransportadora::Fecha()
{
    Lista->close();
    m_chavesListadas.clear();
}

void TGeneralidadesTransportadora::PermiteEdicao(bool permite)
{
    btnMais->setEnabled(permite);
    btnMenos->setEnabled(permite);
}

// Validates first, then calls the host's hook, then executes, so the hook is not run for input
// that is refused here. Inserting takes its data from the edit controls; deleting takes it from
// the current row of Lista and ignores what is typed.
void TGeneralidadesTransportadora::Grava(const QString& acao)
{
    const QVariantList chaves = m_config.chaves();
    if (chaves.isEmpty())
        return;
    const bool inclui = acao == QLatin1String("I");
    const QString texto = edtValor->text().trimmed();
    const std::optional<korv::db::Currency> valor = korv::db::Currency::fromText(texto);
    if (inclui && (texto.isEmpty() || !EhNumerico(texto) || !valor)) {
        MensagemSistema(this, QStringLiteral("Valor inválido!"), MB_ICONWARNING);
        return;
    }
    if (!inclui && (!Lista->isActive() || Lista->isEmpty()))
        return;
    QVariant id;
    QVariant vigencia;
    QVariant quanto;
    if (inclui) {
        // Only the part before the first hyphen counts: "12 - Taxa - extra" gives 12.
        id = cbTipo->currentText().section(QLatin1Char('-'), 0, 0).trimmed().toInt();
        vigencia = cbVigencia ? QVariant(Data(cbVigencia->currentText())) : QVariant();
        quanto = QVariant::fromValue(*valor);
    } else {
        id = Lista->fieldByName(QStringLiteral("ID_TRANSPORTADORA_GEN_TIPO")).value();
        if (m_config.comVigencia)
            vigencia = QVariant(Lista->fieldByName(QStringLiteral("VIGENCIA")).asDateTime().date());
        quanto = Lista->fieldByName(QStringLiteral("VL_GENERALIDADE")).value();
    }
    // A band's validity is one of its keys; the other levels give it beside the value.
    if (m_config.comVigencia && !vigencia.toDate().isValid()) {
        MensagemSistema(this, QStringLiteral("Vigência inválida!"), MB_ICONINFORMATION);
        return;
    }
    if (m_config.antesDeGravar)
        m_config.antesDeGravar();
    // The order must match the markers of sqlGrava: action, host keys, id, value and, only with
    // comVigencia, the validity last.
    QVariantList parametros{acao};
    parametros << chaves << id << quanto;
    if (m_config.comVigencia)
        parametros << vigencia;
    try {
        m_conexao->execute(m_config.sqlGrava, parametros);
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
        return;
    }
    // Reached only when the save succeeded; after a database error the typed value stays for
    // another try.
    if (inclui)
        edtValor->clear();
    Atualiza();
}
