-- The GE customer's pick-up files: the file row, its lines (all in one call), the import that
-- turns the data lines into pick-up orders all at once, under the order's own checks, and the
-- outcome sheet. Layout of the lines: database/pickups/GE.md.

-- A new file row of the logged user's company group; answers its id.
create function dbo.stored_iae_arquivo_ge(tipo varchar(1), id_arquivo integer, usuario_inclusao_arquivo varchar(15),
                                          inout ret_id_arquivo integer)
language plpgsql as $$
begin
  if tipo is distinct from 'I' then
    raise exception 'Operação % não prevista para o arquivo GE.', coalesce(tipo, '');
  end if;
  insert into dbo.arquivo_ge (usuario_inclusao_arquivo, cod_grupoempresa)
  values (dbo.usuario_carimbo(usuario_inclusao_arquivo), (select i.cod_grupoempresa from dbo.exige_identidade() i))
  returning arquivo_ge.id_arquivo into ret_id_arquivo;
end $$;

-- The data lines of a file, in the order given; answers how many were stored.
create function dbo.stored_iae_arquivo_ge_linha(tipo varchar(1), id_arquivo integer, linhas text[])
returns integer
language plpgsql as $$
declare
  gravadas integer;
begin
  if tipo is distinct from 'I' then
    raise exception 'Operação % não prevista para as linhas do arquivo GE.', coalesce(tipo, '');
  end if;
  if not exists (select 1 from dbo.arquivo_ge a where a.id_arquivo = stored_iae_arquivo_ge_linha.id_arquivo) then
    raise exception 'Arquivo GE % não cadastrado.', stored_iae_arquivo_ge_linha.id_arquivo;
  end if;
  insert into dbo.arquivo_ge_linha (id_arquivo, linha)
  select stored_iae_arquivo_ge_linha.id_arquivo, l.linha
    from unnest(linhas) with ordinality l(linha, ordem) order by l.ordem;
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;

-- A decimal of the GE layout ("1.234,56", "1234,56" or "1234.56"); null when it is not one.
create function dbo.decimal_ge(texto text) returns numeric
language sql immutable as $$
  select case
           when btrim(coalesce($1, '')) ~ '^[0-9]{1,3}(\.[0-9]{3})*,[0-9]{1,4}$'
             or btrim(coalesce($1, '')) ~ '^[0-9]+(,[0-9]{1,4})?$'
             then replace(replace(btrim($1), '.', ''), ',', '.')::numeric
           when btrim(coalesce($1, '')) ~ '^[0-9]+\.[0-9]{1,4}$' then btrim($1)::numeric
         end
$$;

-- The moment of the pick-up of a line ("dd/mm/yyyy" and "hh:mm"); null when it is not one.
create function dbo.momento_ge(data text, hora text) returns timestamp
language plpgsql immutable as $$
declare
  dia date;
begin
  if btrim(coalesce(data, '')) !~ '^[0-9]{2}/[0-9]{2}/[0-9]{4}$'
     or btrim(coalesce(hora, '')) !~ '^([01][0-9]|2[0-3]):[0-5][0-9]$' then
    return null;
  end if;
  dia := to_date(btrim(data), 'DD/MM/YYYY');
  if to_char(dia, 'DD/MM/YYYY') <> btrim(data) then
    return null;
  end if;
  return dia + btrim(hora)::time;
exception when others then
  return null;
end $$;

-- Why a data line cannot become a pick-up order, before the order's own checks; null when it can.
-- `campos` are the line's fields split at ";".
create function dbo.recusa_linha_ge(campos text[]) returns varchar
language plpgsql stable as $$
declare
  n integer := coalesce(array_length(campos, 1), 0);
begin
  if n not in (13, 14) or (n = 14 and btrim(campos[14]) <> '') then
    return format('Esperados 13 campos separados por ";", há %s.', n);
  end if;
  if btrim(campos[1]) !~ '^[0-9]{11}$|^[0-9]{14}$' then
    return format('CNPJ/CPF do remetente "%s" inválido.', btrim(campos[1]));
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = btrim(campos[1])) then
    return format('Remetente %s não cadastrado.', btrim(campos[1]));
  end if;
  if dbo.momento_ge(campos[2], campos[3]) is null then
    return format('Data/hora para coleta "%s %s" inválida.', btrim(campos[2]), btrim(campos[3]));
  end if;
  if btrim(campos[4]) !~ '^([0-9]{11}|[0-9]{14})?$' then
    return format('CNPJ/CPF do destinatário "%s" inválido.', btrim(campos[4]));
  end if;
  if not exists (select 1 from dbo.siglaaerea s where s.sigla = upper(btrim(campos[6]))) then
    return format('Sigla de destino "%s" não cadastrada.', btrim(campos[6]));
  end if;
  if btrim(campos[7]) !~ '^[0-9]{1,6}$' or btrim(campos[7])::integer = 0 then
    return format('Volumes "%s" inválido.', btrim(campos[7]));
  end if;
  if coalesce(dbo.decimal_ge(campos[8]), 0) <= 0 then
    return format('Peso "%s" inválido.', btrim(campos[8]));
  end if;
  if dbo.decimal_ge(campos[9]) is null then
    return format('Valor "%s" inválido.', btrim(campos[9]));
  end if;
  return null;
end $$;

-- Turns the stored lines of a file into pick-up orders of the file's company group, one per data
-- line, all lines at once: the layout's checks (dbo.recusa_linha_ge), then the order's own
-- (dbo.recusas_coleta, as the order's save makes them), and the orders accepted written as
-- dbo.stored_iae_coleta writes a complete save of them: the next numbers of the group in line
-- order, one destination row each, the save marked complete and logged once ("I"). A refused
-- line creates nothing and keeps its reason for the outcome sheet. A file already imported is
-- not imported again. Runs as the owner to write the change log, which the program's role may
-- not; the log names the session's user, the order the stamp of `usuario` as the save does.
create function dbo.stored_importa_arquivo_ge(id_arquivo integer, usuario varchar(15))
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  arquivo dbo.arquivo_ge;
  sigla_grupo varchar(3);
  carimbo varchar(10);
  usuario_log varchar(10);
  emissao constant timestamp := localtimestamp(0);
  primeiro integer;
begin
  perform dbo.exige_usuario();
  select * into arquivo from dbo.arquivo_ge a where a.id_arquivo = stored_importa_arquivo_ge.id_arquivo for update;
  if not found then
    raise exception 'Arquivo GE % não cadastrado.', stored_importa_arquivo_ge.id_arquivo;
  end if;
  if arquivo.dt_processamento is not null then
    raise exception 'Arquivo GE % já foi importado em %.', arquivo.id_arquivo,
      to_char(arquivo.dt_processamento, 'DD/MM/YYYY HH24:MI');
  end if;
  select g.sigla into sigla_grupo from dbo.grupoempresa g where g.codigo = arquivo.cod_grupoempresa;
  carimbo := dbo.usuario_carimbo(left(stored_importa_arquivo_ge.usuario, 10));
  usuario_log := left(dbo.getusuariosessao(), 10);
  primeiro := dbo.proximo_numero_coleta(arquivo.cod_grupoempresa);

  -- One row per line all along (no join of the lines with themselves): a line's refusal by the
  -- order's checks is looked up in their answer, and the orders are numbered by a running count.
  with linha as materialized (
    select l.*, dbo.recusa_linha_ge(l.campos) as motivo
      from (select a.linha, (row_number() over (order by a.id_linha))::integer as numero,
                   string_to_array(a.linha, ';') as campos
              from dbo.arquivo_ge_linha a
             where a.id_arquivo = arquivo.id_arquivo) l),
  pedido as materialized (
    select l.numero, l.linha, l.motivo, r.codigo_cnpj_cpf as remetente, dbo.momento_ge(l.campos[2], l.campos[3]) as para_coleta,
           upper(btrim(l.campos[6])) as destino, btrim(l.campos[7])::integer as volumes,
           dbo.decimal_ge(l.campos[8]) as peso, dbo.decimal_ge(l.campos[9]) as valor,
           nullif(btrim(l.campos[4]), '') as destinatario, left(nullif(upper(btrim(l.campos[5])), ''), 40) as nome_destinatario,
           left(nullif(upper(btrim(l.campos[10])), ''), 20) as conteudo, left(nullif(upper(btrim(l.campos[11])), ''), 20) as embalagem,
           left(nullif(btrim(l.campos[12]), ''), 30) as contato, left(nullif(btrim(l.campos[13]), ''), 250) as observacao,
           r.endereco_log, r.endereco, r.endereco_nr, r.endereco_compl, r.bairro, r.cep,
           cid.sig_estado as estado, cid.descricao as cidade
      from linha l
      left join dbo.cliente r on l.motivo is null and r.codigo_cnpj_cpf = btrim(l.campos[1])
      left join dbo.cidade cid on cid.codigo = r.cod_cidade),
  recusa_pedido as materialized (
    select jsonb_object_agg(r.ordem::text, r.motivo) as motivos
      from dbo.recusas_coleta((select array_agg(row(p.numero, 'L', emissao, p.para_coleta, p.remetente, null)::dbo.coleta_a_verificar)
                                 from pedido p where p.motivo is null)) r),
  checado as (
    select p.*, coalesce(p.motivo, (select r.motivos from recusa_pedido r) ->> p.numero::text) as recusa
      from pedido p),
  desfecho as materialized (
    select c.*,
           case when c.recusa is null
                then (primeiro - 1 + count(*) filter (where c.recusa is null) over (order by c.numero))::integer end as numero_coleta
      from checado c),
  gravada as (
    insert into dbo.coleta (cod_grupoempresa, numero_coleta, sigla_grupoempresa, cod_cnpj_cpf_remetente, pagador, tipo_tabela,
                            avista, data_hora_emissao, data_hora_para_coleta, conteudo, embalagem, contato, dest_informado,
                            cod_cnpj_cpf_destinatario, nome_destinatario, volume_total, peso_total, status, observacao,
                            usuario, sig_dest_aerea, valor, emergencia, envio, endereco_log, endereco, endereco_nr,
                            endereco_compl, bairro, estado, cidade, cep, solicitante, tp_prod_perigoso, status_transacao)
    select arquivo.cod_grupoempresa, d.numero_coleta, sigla_grupo, d.remetente, 'C', 'A',
           'N', emissao, d.para_coleta, d.conteudo, d.embalagem, d.contato, 'S',
           d.destinatario, d.nome_destinatario, d.volumes, d.peso, 'L', d.observacao,
           carimbo, d.destino, d.valor, 'N', 'N', d.endereco_log, d.endereco, d.endereco_nr,
           d.endereco_compl, d.bairro, d.estado, d.cidade, d.cep, d.contato, false, 'OK'
      from desfecho d
     where d.numero_coleta is not null
    returning 1),
  destino as (
    insert into dbo.coletadestino (cod_grupoempresa, numero_coleta, sequencia_destino, sig_dest_aerea, nome_destinatario,
                                   volume_dest, peso_dest, valor)
    select arquivo.cod_grupoempresa, d.numero_coleta, 1, d.destino, d.nome_destinatario, d.volumes, d.peso, d.valor
      from desfecho d
     where d.numero_coleta is not null
    returning 1),
  -- Documents left under these numbers by an order deleted before go, as the save replaces them.
  documento as (
    delete from dbo.docto_diversos_item i
     where i.tp_doc = 'C' and i.sig_grupo_emp = sigla_grupo
       and i.num_doc = any (array(select d.numero_coleta::varchar from desfecho d where d.numero_coleta is not null))
    returning 1),
  historico as (
    insert into dbo.coleta_log (cod_grupoempresa, numero_coleta, usuario, acao, status, pagador, cod_cnpj_cpf_remetente,
                                data_hora_para_coleta, observacao, autorizado_por)
    select arquivo.cod_grupoempresa, d.numero_coleta, usuario_log, 'I', 'L', 'C', d.remetente, d.para_coleta, d.observacao, null
      from desfecho d
     where d.numero_coleta is not null
    returning 1)
  insert into dbo.arquivo_ge_resultado (id_arquivo, numero_linha, cod_grupoempresa, numero_coleta, mensagem, linha)
  select arquivo.id_arquivo, d.numero, case when d.numero_coleta is not null then arquivo.cod_grupoempresa end, d.numero_coleta,
         left(coalesce(d.recusa, 'Coleta gerada.'), 255), d.linha
    from desfecho d;
  update dbo.arquivo_ge a set dt_processamento = localtimestamp where a.id_arquivo = arquivo.id_arquivo;
end $$;

-- The outcome sheet of an imported file: each data line with the pick-up made of it or the reason
-- it was refused.
create function dbo.stored_importa_arquivo_ge_relatorio(id_arquivo integer)
returns table ("Linha" integer, "Grupo" integer, "Coleta" integer, "Remetente" varchar, "Destino" varchar,
               "Dt. Para Coleta" timestamp, "Volumes" integer, "Peso" numeric, "Mensagem" varchar,
               "Conteúdo da Linha" varchar)
language plpgsql stable as $$
begin
  return query
  select r.numero_linha, r.cod_grupoempresa, r.numero_coleta, c.cod_cnpj_cpf_remetente, c.sig_dest_aerea,
         c.data_hora_para_coleta, c.volume_total, c.peso_total, r.mensagem, r.linha
    from dbo.arquivo_ge_resultado r
    left join dbo.coleta c on c.cod_grupoempresa = r.cod_grupoempresa and c.numero_coleta = r.numero_coleta
   where r.id_arquivo = stored_importa_arquivo_ge_relatorio.id_arquivo
   order by r.numero_linha;
end $$;

-- The whole upload of one file in one statement, so a failure leaves neither its file row nor its
-- lines: the file row, its data lines and the import; answers the file id.
create function dbo.importa_arquivo_ge(usuario varchar(15), linhas text[])
returns integer
language plpgsql as $$
declare
  id integer;
begin
  select a.ret_id_arquivo into id from dbo.stored_iae_arquivo_ge('I', null, usuario, null) a;
  perform dbo.stored_iae_arquivo_ge_linha('I', id, coalesce(linhas, '{}'));
  perform dbo.stored_importa_arquivo_ge(id, usuario);
  return id;
end $$;
