-- The air tickets as the air-ticket lookup lists them.
create view dbo.view_pesquisa_passagem as
select p.id_pass, p.sig_cia, p.nr_tichet, p.cm_localizador, p.ds_passageiro, p.cm_observacao
  from dbo.passagem p;
