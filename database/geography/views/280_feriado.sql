-- The national holidays' lookup (weekend rows of the calendar are not holidays to pick).
create or replace view dbo.view_pesquisaferiado as
select f.data, f.descricao
  from dbo.feriado f
 where not f.fim_de_semana;

-- The city holidays with the city's name and state, for the city holidays' lookup.
create or replace view dbo.view_feriado_cidade as
select f.data, f.cd_cidade as codigo, c.descricao as nome, c.sig_estado, f.descricao
  from dbo.feriado_cidade f
  join dbo.cidade c on c.codigo = f.cd_cidade;
