/*
 * Builds the fields of a screen from a declared list: it creates or takes over each control, binds
 * the ones it creates to their data source, and lays them out in a grid. The constructor does all
 * of this in one pass, through monta for each field, and sets the Tab order at the end. What it
 * makes is kept in m_controles under the field's upper-case name, and the lookup methods read from
 * there. A titled group is a nested TCamposTela whose controls are merged into the outer one, so
 * callers find them the same way.
 */
#include "forms/UCamposTela.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DataSource.h"

// Each declared row takes two grid rows, captions above controls: the third one uses grid rows 4
// and 5. A field starts where the one before it ends, so after a field of 2 columns the next
// begins at column 2. This object is a child of the panel and is deleted with it.
TCamposTela::TCamposTela(QWidget* tela, korv::ui::DataSource* ds, QWidget* painel, std::vector<LinhaCampos> linhas)
    : QObject(painel), m_tela(tela), m_ds(ds)
{
    m_grade = new QGridLayout(painel);
    int linhaGrade = 0;
    int ultimaColuna = 0;
    for (const LinhaCampos& linha : linhas) {
        int coluna = 0;
        for (const CampoTela& campo : linha) {
            Controles controles = monta(campo, painel);
            const bool comRotulo = campo.tipo != TipoCampo::Marca && controles.rotulo;
            if (comRotulo)
                m_grade->addWidget(controles.rotulo, linhaGrade, coluna, 1, campo.colunas);
            QWidget* linhaControle = controles.controle;
            // Buttons share one cell with their control through a small row widget. With a limited
            // width, the stretch at the end keeps them next to the control instead of spreading
            // them over the cell.
            if (controles.pesquisa || controles.cadastro) {
                linhaControle = new QWidget(painel);
                auto* fila = new QHBoxLayout(linhaControle);
                fila->setContentsMargins(0, 0, 0, 0);
                fila->addWidget(controles.controle);
                if (controles.pesquisa)
                    fila->addWidget(controles.pesquisa);
                if (controles.cadastro)
                    fila->addWidget(controles.cadastro);
                if (campo.largura > 0)
                    fila->addStretch(1);
            }
            // A control narrower than its cell stays under its caption.
            const Qt::Alignment alinhamento = campo.largura > 0 ? Qt::AlignLeft : Qt::Alignment();
            // A check box has no caption above it but still goes in the lower row, level with the
            // controls beside it. Without a caption, other controls fill both rows.
            if (comRotulo || campo.tipo == TipoCampo::Marca)
                m_grade->addWidget(linhaControle, linhaGrade + 1, coluna, 1, campo.colunas, alinhamento);
            else
                m_grade->addWidget(linhaControle, linhaGrade, coluna, 2, campo.colunas);  // a titled group
            // Stored in upper case because achado converts the name it looks for as well, so
            // callers may write "seq" or "SEQ".
            m_controles.insert(campo.campo.toUpper(), controles);
            if (campo.obrigatorio)
                m_obrigatorios << campo.campo;
            coluna += campo.colunas;
        }
        ultimaColuna = std::max(ultimaColuna, coluna);
        linhaGrade += 2;
    }
    // The last column used takes the spare width: rows that reach 3 columns stretch column 2. The
    // lower bound of 0 covers a list without fields.
    m_grade->setColumnStretch(std::max(ultimaColuna - 1, 0), 1);
    m_grade->setRowStretch(linhaGrade, 1);
    // Has to come last, as it looks the controls up in m_controles.
    ordenaTabulacao(linhas);
}

namespace {

// The controls of a field that Tab stops at: the control itself, or those inside a control made
// of several (a state and city pair).
QList<QWidget*> paradasTab(QWidget* widget)
{
    // Focus policies are bit flags, so this test also accepts controls that take focus by click as
    // well as by Tab. Otherwise the children are searched at every depth; a widget with no stop
    // gives an empty list.
    if (widget->focusPolicy() & Qt::TabFocus)
        return {widget};
    QList<QWidget*> paradas;
    for (QWidget* filho : widget->findChildren<QWidget*>())
        if (filho->focusPolicy() & Qt::TabFocus)
            paradas << filho;
    return paradas;
}

}  // namespace

// Tab goes through the fields as they are declared, row by row, whatever order their controls
// were created in (a state and city made before the row that holds them).
void TCamposTela::ordenaTabulacao(const std::vector<LinhaCampos>& linhas)
{
    // The last stop is carried across fields and rows, so the end of one row links to the start of
    // the next.
    QWidget* anterior = nullptr;
    for (const LinhaCampos& linha : linhas) {
        for (const CampoTela& campo : linha) {
            const Controles* controles = achado(campo.campo);
            // A group is skipped because its own TCamposTela has already ordered the fields inside
            // it.
            if (!controles || !campo.grupo.empty())
                continue;
            // Within a field the order is control, search button, registry button. A field A with
            // a search button, followed by B, gives the links A to button and button to B.
            for (QWidget* widget : {static_cast<QWidget*>(controles->controle),
                                    static_cast<QWidget*>(controles->pesquisa),
                                    static_cast<QWidget*>(controles->cadastro)}) {
                if (!widget)
                    continue;
                for (QWidget* parada : paradasTab(widget)) {
                    if (anterior)
                        QWidget::setTabOrder(anterior, parada);
                    anterior = parada;
                }
            }
        }
    }
}

TCamposTela::Controles TCamposTela::monta(const CampoTela& campo, QWidget* pai)
{
    Controles controles;
    // A group returns early: names, captions, width and buttons are handled for each field inside
    // it.
    if (!campo.grupo.empty())
        return montaGrupo(campo, pai);
    const QString nome = campo.nome.isEmpty() ? QStringLiteral("DbEdt_") + campo.campo : campo.nome;
    // The caption's name is built from what follows the first underscore, so DbEdt_Seq gets
    // Lbl_Seq. A ready-made control must therefore have its object name before it is declared.
    const QString nomeControle = campo.pronto ? campo.pronto->objectName() : nome;
    // A check box carries its caption itself; a titled group needs none.
    if (!campo.rotulo.isEmpty() && campo.tipo != TipoCampo::Marca)
        controles.rotulo = CriaRotulo(pai, QStringLiteral("Lbl_") + nomeControle.section(QLatin1Char('_'), 1),
                                      campo.rotulo, campo.obrigatorio);
    // A ready-made control is used as it comes: it is neither bound nor renamed here, which is
    // left to the screen that made it.
    controles.controle = campo.pronto ? campo.pronto : criaControle(campo, pai);
    if (!campo.pronto)
        controles.controle->setObjectName(nome);
    if (controles.rotulo)
        controles.rotulo->setBuddy(controles.controle);
    // With no separate caption to show that the field is required, the check box itself is
    // coloured.
    if (campo.tipo == TipoCampo::Marca && campo.obrigatorio)
        controles.controle->setStyleSheet(QStringLiteral("color: red"));
    if (campo.largura > 0) {
        // The limit is counted in digits of the control's font, plus two digits and 12 pixels of
        // room. With digits 8 pixels wide, a largura of 6 gives 8 * 8 + 12 = 76 pixels.
        const QFontMetrics medida(controles.controle->font());
        controles.controle->setMaximumWidth(medida.horizontalAdvance(QLatin1Char('0')) * (campo.largura + 2) + 12);
    }
    if (!campo.pesquisa.isEmpty())
        controles.pesquisa = botao(campo, pai, QStringLiteral("SB_Pesq_"), campo.pesquisa);
    if (!campo.cadastro.isEmpty())
        controles.cadastro = botao(campo, pai, QStringLiteral("SB_Cad_"), campo.cadastro);

    if (!campo.chave.procedimento.isEmpty()) {
        // The check on leaving works only on a line edit, so a field with a chave must not be a
        // memo, a check box or another kind of control.
        auto* edit = qobject_cast<QLineEdit*>(controles.controle);
        Q_ASSERT(edit);
        // The field is captured by copy because the declared list belongs to the constructor's
        // argument and is gone by the time the user leaves the control. The dataset is asked for
        // at that moment, not now.
        AoSair(edit, m_tela, [this, campo, edit] {
            ConfereChaveAoSair(m_tela, *fonte(campo)->dataset(), campo.campo, campo.chave.procedimento,
                               campo.chave.mensagem, edit);
        });
    }
    return controles;
}

TCamposTela::Controles TCamposTela::montaGrupo(const CampoTela& campo, QWidget* pai)
{
    auto* grupo = new QGroupBox(campo.rotulo, pai);
    grupo->setObjectName(campo.nome.isEmpty() ? QStringLiteral("GB_") + campo.campo : campo.nome);
    // The nested object belongs to the group box and lives as long as it does; its constructor
    // lays out the inner fields before returning.
    const auto* dentro = new TCamposTela(m_tela, m_ds, grupo, campo.grupo);
    // Merging the controls and the required fields lets the outer object answer for the fields in
    // the group. The constructor then adds the box itself under the group's own name.
    m_controles.insert(dentro->m_controles);
    m_obrigatorios << dentro->m_obrigatorios;
    Controles controles;
    controles.controle = grupo;
    return controles;
}

QWidget* TCamposTela::criaControle(const CampoTela& campo, QWidget* pai)
{
    switch (campo.tipo) {
    case TipoCampo::Marca: {
        auto* marca = new korv::ui::DBCheckBox(campo.rotulo, pai);
        // With no checked value declared, the check box keeps its default values; with "S" and "N"
        // it stores those letters.
        if (!campo.marcado.isEmpty())
            marca->setValues(campo.marcado, campo.desmarcado);
        marca->bind(fonte(campo), campo.campo);
        return marca;
    }
    case TipoCampo::Data: {
        auto* data = new korv::ui::DBDateEdit(pai);
        data->bind(fonte(campo), campo.campo);
        return data;
    }
    case TipoCampo::Memo: {
        auto* memo = new korv::ui::DBMemo(pai);
        memo->bind(fonte(campo), campo.campo);
        return memo;
    }
    // These types share the plain edit made below the switch and differ only in its settings.
    case TipoCampo::Texto:
    case TipoCampo::Misto:
    case TipoCampo::Numero:
    case TipoCampo::Leitura:
        break;
    }
    auto* edit = new korv::ui::DBEdit(pai);
    edit->bind(fonte(campo), campo.campo);
    // Only Texto turns what is typed into capitals; Misto keeps the case, as an e-mail needs.
    edit->setUpperCase(campo.tipo == TipoCampo::Texto);
    if (campo.tipo == TipoCampo::Leitura)
        edit->setReadOnlyField(true);
    return edit;
}

QAbstractButton* TCamposTela::botao(const CampoTela& campo, QWidget* pai, const QString& prefixo,
                                    const QString& classe)
{
    QAbstractButton* button = CriaBotaoPesquisa(pai, prefixo + campo.campo, classe);
    const QString nomeCampo = campo.campo;
    korv::ui::DataSource* ds = fonte(campo);
    // The handler outlives the field's declaration, so it holds copies of the names. It reads the
    // dataset on each click and writes the search result into the field of that name.
    AoClicar(button, m_tela,
             [ds, nomeCampo, classe] { GravaRetorno(*ds->dataset(), nomeCampo, AbrePesquisa(classe)); });
    return button;
}

const TCamposTela::Controles* TCamposTela::achado(const QString& campo) const
{
    // Gives null for a name that was not declared, which the lookups below pass on. The pointer
    // leads into m_controles, so it is for immediate use and not to be kept.
    auto it = m_controles.constFind(campo.toUpper());
    return it == m_controles.constEnd() ? nullptr : &*it;
}

QWidget* TCamposTela::controle(const QString& campo) const
{
    const Controles* controles = achado(campo);
    return controles ? controles->controle : nullptr;
}

korv::ui::DBEdit* TCamposTela::edit(const QString& campo) const
{
    return controle<korv::ui::DBEdit>(campo);
}

QLabel* TCamposTela::rotulo(const QString& campo) const
{
    const Controles* controles = achado(campo);
    // Also null for a declared field with no caption of its own, such as a check box or a group.
    return controles ? controles->rotulo : nullptr;
}

QAbstractButton* TCamposTela::botaoPesquisa(const QString& campo) const
{
    const Controles* controles = achado(campo);
    // Null both for an unknown field and for one declared without a search, so callers must test
    // it.
    return controles ? controles->pesquisa : nullptr;
}

QAbstractButton* TCamposTela::botaoCadastro(const QString& campo) const
{
    const Controles* controles = achado(campo);
    return controles ? controles->cadastro : nullptr;
}

void TCamposTela::DefineCasasMoeda(int casas)
{
    korv::db::Dataset* dados = m_ds ? m_ds->dataset() : nullptr;
    if (!dados)
        return;
    m_casasMoeda = casas;
    // The number is read from m_casasMoeda each time this runs, not captured. One connection
    // therefore serves later calls too: after 2 and then 4, the next opening applies 4.
    auto aplica = [this, dados] {
        for (int i = 0; i < dados->fieldCount(); ++i)
            if (korv::db::Field& campo = dados->field(i); campo.dataType() == korv::db::FieldType::Currency)
                campo.setDisplayDecimals(m_casasMoeda);
    };
    aplica();
    // The fields of a dataset not yet opened are made by its first open.
    if (!m_aoAbrir)
        m_aoAbrir = connect(dados, &korv::db::Dataset::dataSetChanged, this, aplica);
    // The fields now have a new format but no data has changed, so the signals are sent by hand
    // for the bound controls to show it.
    emit m_ds->rowsChanged();
    emit m_ds->dataChanged(nullptr);
}
