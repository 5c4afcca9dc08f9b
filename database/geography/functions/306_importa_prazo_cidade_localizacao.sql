-- STORED_IMPORTA_PRAZO_ENTREGA_CLIENTE_GERAL_CIDADE_LOCALIZACAO: the localities of the staged sheet
-- (pg_temp.auxprazoclientegeralcidadelocalizacao, the session's own table), in one pass: each
-- city found by name and state, each locality read as "C"/"Capital" or "I"/"Interior". An unknown
-- city or locality refuses the whole sheet naming its row (the first data row is row 2). A city
-- already kept takes the sheet's locality (the last row of a city repeated in the sheet wins).
-- Answers how many cities were written.
create function dbo.prepara_importacao_prazo_cidade_localizacao() returns void
language plpgsql as $$
begin
  create temp table if not exists prazo_cidade_localizacao_importacao (
    linha integer, cidade text, estado text, id_cidade integer, localidade_texto text, localidade varchar(1));
  truncate prazo_cidade_localizacao_importacao;
end $$;

create function dbo.stored_importa_prazo_entrega_cliente_geral_cidade_localizacao()
returns integer
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxprazoclientegeralcidadelocalizacao');
  erro text;
  gravadas integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_prazo_cidade_localizacao();
  execute format($q$
    insert into prazo_cidade_localizacao_importacao
    select a.linha, btrim(a.cidade), upper(btrim(a.estado)),
           dbo.getcidade(btrim(a.cidade), upper(left(btrim(a.estado), 2))), btrim(a.localidade),
           case when upper(btrim(coalesce(a.localidade, ''))) in ('C', 'CAPITAL') then 'C'
                when upper(btrim(coalesce(a.localidade, ''))) in ('I', 'INTERIOR') then 'I' end
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$, planilha);
  if not exists (select 1 from prazo_cidade_localizacao_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  select format('Linha %s da planilha: %s', i.linha,
                case when i.id_cidade is null
                     then format('cidade "%s"/"%s" não cadastrada.', coalesce(i.cidade, ''), coalesce(i.estado, ''))
                     else format('localidade "%s" inválida: informe C (capital) ou I (interior).',
                                 coalesce(i.localidade_texto, '')) end)
    into erro
    from prazo_cidade_localizacao_importacao i
   where i.id_cidade is null or i.localidade is null
   order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  insert into dbo.prazo_entrega_cliente_geral_cidade_localizacao as l (id_cidade, localidade)
  select distinct on (i.id_cidade) i.id_cidade, i.localidade
    from prazo_cidade_localizacao_importacao i order by i.id_cidade, i.linha desc
  on conflict (id_cidade) do update set localidade = excluded.localidade
   where l.localidade is distinct from excluded.localidade;
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;
