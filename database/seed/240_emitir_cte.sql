-- Issuing the CT-e from the transport-document screens is the button right "Emitir CTe" of each
-- screen (the company group must also be under the electronic regime); the administrator holds it.
insert into dbo.acessonivel3btn (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3,
                                 desc_btn, enabled_btn)
select 1, 'ADMIN', 'OPERACIONAL', 'Operação', tela, 'Emitir CTe', 'S'
  from unnest(array['Impressão CTRC', 'Impressão House']) tela
on conflict do nothing;

-- The branch Belo Horizonte (2) works under the electronic regime, so that the CT-e of a note can
-- be tried on a fresh install: its road and air notes (the demo note of group 2 among them) print
-- as their CT-e. The company group screen puts a group in or out of the regime.
insert into dbo.grupo_impressao_nd (papel, cod_grupoempresa) values ('EMITE_CTE', 2);
