#pragma once

// What the dispatch-note screen shows and does about its ND's electronic documents, installed on
// the screen by name (the documents area lies above it): the print boxes, the "Log de CT-e" grid
// with its nine actions, the access-key copy of the CTR/CTA log, and the last CT-e's key and
// status and the receiver on "Informativo ( F7 )". Reloaded whenever the screen moves to
// another ND.

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QMenu;
class TFCadNotaDespacho;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TDocumentosFiscaisND : public QWidget {
    Q_OBJECT
public:
    explicit TDocumentosFiscaisND(QWidget* parent = nullptr);

    // Places the boxes, grids and menus on the dispatch-note screen `tela`.
    Q_INVOKABLE void Instala(QWidget* tela);

    QCheckBox *ckbImprimeValor = nullptr, *ckEtiqueta = nullptr, *ckConfigImpressao = nullptr, *ckDacte = nullptr;
    korv::db::Dataset* qryCTeHist = nullptr;
    korv::ui::DBGrid* gridHistCte = nullptr;
    QMenu *PopupMenuCopiar = nullptr, *popUpMenuLogCTRCTA = nullptr;
    QLineEdit *edtChaveAcesso = nullptr, *edtStatusCTe = nullptr, *edtRecebedor = nullptr;

    void CarregaHistoricoCTeND(int status);
    void CarregaRecebedorND();
    QString BuscaChaveAcessoLogDocto();

    void Copiar1Click();
    void ConsultarnoSEFAZ1Click();
    void VisualizarDACTE1Click();
    void ObterProtocolodeAutorizao1Click();
    void CancelarCTe1Click();
    void VincularCTe1Click();
    void DesmembrarCTedeComplemento1Click();
    void ForaremissocomFreteMnimo1Click();
    void FiltrarStatus1Click();
    void Copiarchavedeacesso1Click();

private:
    QPointer<TFCadNotaDespacho> m_tela;
    int m_status = 0;
    int m_grupo = 0, m_numero = 0;

    void montaCaixas();
    void montaHistorico();
    void montaInformativo();
    void ndMudou();
    QString chaveSelecionada() const;
    QString campoSelecionado(const char* nome) const;
    bool pergunta(const QString& texto);
    void executaCTe(const char* funcao, bool pergunta, const QString& textoPergunta, int icone, bool recarrega);
};
