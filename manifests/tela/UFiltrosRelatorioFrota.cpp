/*
 * Creates the period edit and the key filter row of the report screens and turns the typed digits
 * into two dates. CriaEditPeriodo makes the edit, LePeriodo reads it when the report needs the
 * dates, and PeriodoMascara gives them back as text. Dates that can't be read become null and then
 * empty texts, so callers can test informado() first.
 */
#include "manifests/tela/UFiltrosRelatorioFrota.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"

#include "platform/ui/MaskEdit.h"

namespace {

// Casts the watched object to MaskEdit unchecked, so it may be installed on that class alone, as
// CriaEditPeriodo does.
class ApagaPeriodo : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Backspace) {
            static_cast<korv::ui::MaskEdit*>(objeto)->setValue(QString());
            // Returning true stops the key here; otherwise the edit would handle the Backspace as
            // well.
            return true;
        }
        return false;
    }
};

QDate dataDosDigitos(const QString& digitos)
{
    // An impossible date such as 31022024 gives a null QDate.
    return QDate::fromString(digitos, QStringLiteral("ddMMyyyy"));
}

}  // namespace

QString PeriodoMascara::inicioTexto() const
{
    return inicio.isValid() ? inicio.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString PeriodoMascara::fimTexto() const
{
    return fim.isValid() ? fim.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

korv::ui::MaskEdit* CriaEditPeriodo(QWidget* pai, const QString& nome)
{
    auto* edit = new korv::ui::MaskEdit(QStringLiteral("!99/99/9999 à 99/99/9999;0; "), pai);
    edit->setObjectName(nome);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 à 00/00/0000")) + 16);
    // The filter is a child of the edit and is deleted with it.
    edit->installEventFilter(new ApagaPeriodo(edit));
    return edit;
}

PeriodoMascara LePeriodo(const korv::ui::MaskEdit& edit)
{
    QString digitos = edit.value();
    digitos.remove(QLatin1Char(' '));
    // Both dates must be complete: "01032024" alone has 8 digits and gives no period at all.
    // "0103202431032024" has 16 and splits into 01/03/2024 and 31/03/2024.
    if (digitos.size() < 16)
        return {};
    return {dataDosDigitos(digitos.left(8)), dataDosDigitos(digitos.mid(8, 8))};
}

QLineEdit* CriaMostrador(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

FiltroChaveNome CriaFiltroPesquisa(QWidget* tela, QGridLayout* grade, int linha, const QString& rotulo,
                                  const QString& nomeChave, const QString& nomeBotao, const QString& nomeNome,
                                  const QString& classe, int tamanho)
{
    FiltroChaveNome filtro;
    filtro.chave = new QLineEdit(tela);
    filtro.chave->setObjectName(nomeChave);
    filtro.chave->setMaxLength(tamanho);
    filtro.botao = static_cast<QToolButton*>(CriaBotaoPesquisa(tela, nomeBotao, QStringLiteral("Pesquisa")));
    filtro.nome = CriaMostrador(tela, nomeNome);
    auto* fila = new QHBoxLayout;
    fila->addWidget(filtro.chave);
    fila->addWidget(filtro.botao);
    fila->addWidget(filtro.nome, 1);
    auto* legenda = new QLabel(rotulo, tela);
    legenda->setBuddy(filtro.chave);
    grade->addWidget(legenda, linha, 0);
    grade->addLayout(fila, linha, 1, 1, 3);
    // The struct of pointers is copied into the handler, because the local filtro is gone when the
    // button is clicked.
    AoClicar(filtro.botao, tela, [filtro, classe] {
        AbrePesquisa(classe);
        filtro.chave->setText(RetornoPesquisa1);
        filtro.nome->setText(RetornoPesquisa2);
    });
    return filtro;
}
