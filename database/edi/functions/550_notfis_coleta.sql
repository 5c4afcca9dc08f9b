-- One answer row of the NOTFIS pick-up import.
create type dbo.notfis_coleta_linha as (id_edi integer, local_coleta_cod_cidade integer, local_coleta varchar(40),
               local_coleta_cod_cnpj_cpf varchar(14), local_coleta_cep varchar(8), local_coleta_endereco varchar(40),
               local_coleta_bairro varchar(20), nf varchar(20), serie varchar(3), cod_cnpj_cpf_remetente varchar(14),
               contato varchar(30), data_hora_para_coleta timestamp, data_hora_realizada timestamp,
               solicitante varchar(30), observacao varchar(250), observacao_nd varchar(250),
               cod_cnpj_cpf_destinatario varchar(14), nome_destinatario varchar(40), volume_total integer,
               peso_total numeric(19,4), peso_cubado numeric(19,4), valor numeric(19,4),
               data_limite_entrega timestamp, conteudo varchar(20), embalagem varchar(20), dest_informado varchar(1),
               tp_prod_perigoso boolean);

-- The NF rows of a NOTFIS file for a pick-up order. With `id_edi` 0 the NFs the program read from
-- the file (`notas`: one object per NF, in file order, with the sender of its 311 and the recipient
-- of its 312) are stored under a new id; with an id the stored rows are answered again (none for an
-- id that was never stored). One row per NF: the sender's register gives the pick-up place, the
-- file's volume, weight, cube and value totals are on every row, DEST_INFORMADO is "S" when the file
-- has one recipient; what the file does not carry (contact, dates, requester, remarks) is null.
create function dbo.stored_importa_arquivo_notfis_coleta(id_edi integer, usuario varchar(10), ds_arquivo varchar(255),
                                                          notas jsonb default null)
returns setof dbo.notfis_coleta_linha
language plpgsql as $$
declare
  importacao integer := coalesce(stored_importa_arquivo_notfis_coleta.id_edi, 0);
begin
  if importacao = 0 then
    if coalesce(btrim(ds_arquivo), '') = '' then
      raise exception 'Informe o arquivo de importação.';
    end if;
    if coalesce(jsonb_array_length(notas), 0) = 0 then
      raise exception 'O arquivo % não tem notas fiscais.', ds_arquivo;
    end if;
    insert into dbo.edi_coleta_notfis (ds_arquivo, usuario)
    values (btrim(stored_importa_arquivo_notfis_coleta.ds_arquivo), left(stored_importa_arquivo_notfis_coleta.usuario, 10))
    returning edi_coleta_notfis.id_edi into importacao;
    insert into dbo.edi_coleta_notfis_nf (id_edi, sequencia, cod_cnpj_cpf_remetente, cod_cnpj_cpf_destinatario,
                                          nome_destinatario, nf, serie, conteudo, embalagem, volume, peso, peso_cubado, valor)
    select importacao, e.ordem, nullif(btrim(e.nota->>'remetente'), ''), nullif(btrim(e.nota->>'destinatario'), ''),
           left(btrim(e.nota->>'nome_destinatario'), 40), btrim(e.nota->>'nf'), nullif(btrim(e.nota->>'serie'), ''),
           left(nullif(btrim(e.nota->>'conteudo'), ''), 20), left(nullif(btrim(e.nota->>'embalagem'), ''), 20),
           (e.nota->>'volume')::integer, (e.nota->>'peso')::numeric, (e.nota->>'peso_cubado')::numeric,
           (e.nota->>'valor')::numeric
      from jsonb_array_elements(notas) with ordinality e (nota, ordem);
  end if;
  return query
  with nota as (
    select n.* from dbo.edi_coleta_notfis_nf n where n.id_edi = importacao
  ), total as (
    select sum(n.volume)::integer as volume, sum(n.peso)::numeric(19,4) as peso, sum(n.peso_cubado)::numeric(19,4) as cubo,
           sum(n.valor)::numeric(19,4) as valor,
           count(distinct (coalesce(n.cod_cnpj_cpf_destinatario, ''), coalesce(n.nome_destinatario, ''))) as destinatarios
      from nota n
  )
  select importacao, cl.cod_cidade, left(cl.nome, 40)::varchar(40), cl.codigo_cnpj_cpf, cl.cep, cl.endereco, cl.bairro,
         n.nf, n.serie, n.cod_cnpj_cpf_remetente, null::varchar(30), null::timestamp, null::timestamp, null::varchar(30),
         null::varchar(250), null::varchar(250), n.cod_cnpj_cpf_destinatario, n.nome_destinatario, t.volume, t.peso,
         t.cubo, t.valor, null::timestamp, n.conteudo, n.embalagem,
         (case when t.destinatarios = 1 then 'S' end)::varchar(1),
         coalesce((select c.tp_produto_perigoso from dbo.conteudo c where c.ds_conteudo = n.conteudo limit 1), false)
    from nota n cross join total t
    left join dbo.cliente cl on cl.codigo_cnpj_cpf = n.cod_cnpj_cpf_remetente
   order by n.sequencia;
end;
$$;
