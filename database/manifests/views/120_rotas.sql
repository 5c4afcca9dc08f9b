-- The route lookup: each route with each of its CEP ranges (a route without ranges once).
create view dbo.view_pesquisa_rota as
select r.codigo, c.cep_ini, c.cep_fim, r.descricao, r.regiao, r.cpf, r.placa, r.cod_grupoempresa
  from dbo.rotas r
  left join dbo.rota_cep c on c.cod_rota = r.codigo;
