-- Issuing the CT-e from the transport-document screens is the button right "Emitir CTe" of each
-- screen (the company group must also be under the electronic regime); the administrator holds it.
insert into dbo.acessonivel3btn (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3,
                                 desc_btn, enabled_btn)
select 1, 'ADMIN', 'OPERACIONAL', 'Operação', tela, 'Emitir CTe', 'S'
  from unnest(array['Impressão CTRC', 'Impressão House']) tela
on conflict do nothing;
