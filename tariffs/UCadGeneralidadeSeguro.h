#pragma once

// "Seguro": the insurance and escort conditions of a surcharge set, in three group boxes, each
// with validities of its own (independent of the set's validities):
//   "Frete Valor"            the freight against the value of the goods and the limiting
//                            ratio of freight to NF value;
//   "Carga Valor"            bands of cargo value, each with a service and whether an
//                            authorisation is required;
//   "Operações com escolta"  value above which an escort applies, minimum value, kilometres
//                            above which a value per kilometre is charged, shared pick-up and
//                            delivery, the urban-escort profile.
// Each box has a tab "Vigências" (a date, add and remove, the validities) and a tab "Valores"
// (the validity selected on the first tab, the inputs of one row, add and remove, the rows of
// that validity). Everything is read and written through the database's lists and record
// procedures. The surcharge screen embeds it and hands it the set through setParametros; it
// also works as a window of its own.
//
// Objects, per kind K (FreteValor, CargaValor, OpeEscolta): GB_K, PC_K (TabVigencias_K,
// TabValores_K), dtp_VigenciaK, Bit_IncluirVigenciaK, Bit_ExcluirVigenciaK, DBGridVigenciaK,
// Edt_VigenciaK, Bit_IncluirK, Bit_ExcluirK, DBGridK, qryVigenciaK, qryK. Inputs:
// Edt_FreteSobreVlMerc, Edt_Limitador; Edt_FaixaDe, Edt_FaixaAte, cbServico, cbAutorizacao;
// cbEscoltaUrbana, Edt_VlSuperior, Edt_VlMinimo, Edt_KmAcima, Edt_VlKmAcima, cbColetaRateio,
// cbEntregaRateio. Sair.

#include <QPushButton>
#include <QString>
#include <array>

#include "platform/ui/Screen.h"
#include "tariffs/UEditorGeneralidade.h"

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace korv::db {
class Dataset;
}  // namespace korv::db
namespace korv::ui {
class DBGrid;
}  // namespace korv::ui

class TFCadGeneralidadeSeguro : public korv::ui::Form, public IEditorGeneralidade {
    Q_OBJECT
public:
    enum Tipo : int { FreteValor = 0, CargaValor = 1, OpeEscolta = 2 };
    enum Pagina : int { PaginaVigencias = 0, PaginaValores = 1 };

    // The controls and lists of one kind of condition.
    struct Condicao {
        QGroupBox* grupo = nullptr;
        QTabWidget* paginas = nullptr;
        QDateEdit* dtpVigencia = nullptr;
        QPushButton* incluirVigencia = nullptr;
        QPushButton* excluirVigencia = nullptr;
        korv::ui::DBGrid* gradeVigencias = nullptr;
        QLineEdit* vigenciaSelecionada = nullptr;
        QPushButton* incluirValor = nullptr;
        QPushButton* excluirValor = nullptr;
        korv::ui::DBGrid* gradeValores = nullptr;
        korv::db::Dataset* qryVigencias = nullptr;
        korv::db::Dataset* qryValores = nullptr;
    };

    explicit TFCadGeneralidadeSeguro(QWidget* parent = nullptr);
    ~TFCadGeneralidadeSeguro() override;

    // The set whose conditions are shown: client group and set number. Reloads the validities.
    void setParametros(const QString& grupo, const QString& modelo);
    // The conditions belong to the whole set: the validity of the key is not used.
    void setParametros(const ChaveGeneralidade& chave) override { setParametros(chave.grupo, chave.modelo); }
    // Embedded in a page of the surcharge screen, without its own Sair.
    void EmbuteEm(QWidget* pai) override { EmbuteEditorGeneralidade(this, pai, Sair); }
    const QString& Grupo() const { return m_grupo; }
    const QString& Modelo() const { return m_modelo; }
    Condicao& condicao(Tipo tipo) { return Condicoes[std::size_t(tipo)]; }

    // Handlers, in the order of the screen.
    void IncluirVigenciaClick(Tipo tipo);
    void ExcluirVigenciaClick(Tipo tipo);
    void PaginaAlterada(Tipo tipo);
    void IncluirValorClick(Tipo tipo);
    void ExcluirValorClick(Tipo tipo);
    void SB_PesqServicoClick();
    void SairClick();

    std::array<Condicao, 3> Condicoes;
    QLineEdit* Edt_FreteSobreVlMerc;
    QLineEdit* Edt_Limitador;
    QLineEdit* Edt_FaixaDe;
    QLineEdit* Edt_FaixaAte;
    QComboBox* cbServico;
    QAbstractButton* SB_PesqServico;
    QComboBox* cbAutorizacao;
    QComboBox* cbEscoltaUrbana;
    QLineEdit* Edt_VlSuperior;
    QLineEdit* Edt_VlMinimo;
    QLineEdit* Edt_KmAcima;
    QLineEdit* Edt_VlKmAcima;
    QComboBox* cbColetaRateio;
    QComboBox* cbEntregaRateio;
    QPushButton* Sair;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    QGroupBox* montaCondicao(Tipo tipo);
    QWidget* montaEntradas(Tipo tipo, QWidget* pai);
    QLineEdit* criaEntrada(QWidget* pai, const QString& nome);
    QComboBox* criaSimNao(QWidget* pai, const QString& nome);

    void carregaVigencias();
    void carregaVigencias(Tipo tipo);
    void carregaValores(Tipo tipo);
    void carregaServicos();
    void carregaEscoltasUrbanas();
    int vigenciaSelecionada(Tipo tipo) const;
    int linhaSelecionada(Tipo tipo) const;
    bool confereValores(Tipo tipo);
    void gravaValor(Tipo tipo, const QString& acao, int sequencia);
    void limpaEntradas(Tipo tipo);
    void executa(const QString& procedimento, const QVariantMap& valores);

    QString m_grupo;
    QString m_modelo;
};
