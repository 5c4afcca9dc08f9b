-- What the lookups of states, airport codes, cities and agents list. "or replace": the lookups'
-- own views may be defined with the frame; these are the same columns.

create or replace view dbo.view_pesquisaestado as
select e.sigla, e.descricao
  from dbo.estado e;

-- tpsigcompetencia is 1 for a competent airport code: one that some code (itself included)
-- names as its competence; 0 otherwise.
create or replace view dbo.view_pesquisasiglaaerea as
select s.sigla, s.nome,
       case when exists (select 1 from dbo.siglaaerea o where o.sig_competencia = s.sigla) then 1 else 0 end
         as tpsigcompetencia
  from dbo.siglaaerea s;

-- Cities with their covering agent's name; the plain view leaves the inactive cities out.
create or replace view dbo.view_pesquisacidade_inativa as
select c.codigo, c.descricao, c.sig_estado, c.comissao, c.sig_agente, a.nome, c.sig_siglaaerea,
       c.sig_siglaaereaaux, c.inativo
  from dbo.cidade c
  left join dbo.agente_vigente a on a.sigla = c.sig_agente;

create or replace view dbo.view_pesquisacidade as
select v.*
  from dbo.view_pesquisacidade_inativa v
 where not v.inativo;

create or replace view dbo.view_pesquisaagente2 as
select a.sigla, a.nome, a.cgc
  from dbo.agente a;

-- Localities served by one postal code for all their streets: the address screens fall back to
-- it when a postal code is not a street's.
create or replace view dbo.view_pesquisa_cep_generico as
select l.cep, l.nome as cidade, l.sig_estado as uf, l.cd_ibge
  from dbo.correios_localidade l
 where l.cep is not null;
