-- Saves the items of one manifest save in one call: each element of `itens` holds the
-- parameters of dbo.stored_iae_romaneioitem by name, applied in array order. Answers per element
-- its position, the item number saved, the refusal or warning text and, for a liquidated item,
-- the warning its document left. An error stops the whole call; its hint names the item. The
-- dispatch notes' links and outcomes are applied together at the end.
create function dbo.stored_iae_romaneioitem_lote(itens jsonb)
returns table (ordem integer, retornanumitem integer, retmsg varchar, cm_erro_liquidacao varchar)
language plpgsql as $$
#variable_conflict use_column
declare
  e jsonb;
  posicao integer;
  r record;
  atual integer;
begin
  -- The dispatch notes' links and outcomes are written once, after the last item.
  perform dbo.prepara_nd_pendentes_romaneio();
  perform set_config('korvelta.romaneio_nd_adiado', 'on', true);
  for e, posicao in select x.value, x.ordinality::integer from jsonb_array_elements(itens) with ordinality x loop
    atual := (e->>'num_item')::integer;
    select * into r from dbo.stored_iae_romaneioitem(
      tipo => e->>'tipo',
      num_item => (e->>'num_item')::integer,
      cod_grp_emp_origem => (e->>'cod_grp_emp_origem')::integer,
      cod_grupoempresa_doc => (e->>'cod_grupoempresa_doc')::integer,
      numero_seq => (e->>'numero_seq')::integer,
      num_doc => e->>'num_doc',
      remessa_cadastrada => e->>'remessa_cadastrada',
      tipo_doc => e->>'tipo_doc',
      dt_emissao => (e->>'dt_emissao')::timestamp,
      realizada => e->>'realizada',
      dt_realizada => (e->>'dt_realizada')::timestamp,
      nome_recebedor => e->>'nome_recebedor',
      rg_recebedor => e->>'rg_recebedor',
      id_recebedor => e->>'id_recebedor',
      codigo_ocorr => e->>'codigo_ocorr',
      rem_dest => e->>'rem_dest',
      rem_dest_fone => e->>'rem_dest_fone',
      endereco => e->>'endereco',
      bairro => e->>'bairro',
      cidade => e->>'cidade',
      cnpj_rem_dest => e->>'cnpj_rem_dest',
      cep => e->>'cep',
      peso => (e->>'peso')::numeric,
      cubagem => (e->>'cubagem')::numeric,
      qtde => (e->>'qtde')::integer,
      romaneio_devolucao => e->>'romaneio_devolucao',
      remanejar => e->>'remanejar',
      frap => e->>'frap',
      vl_frete => (e->>'vl_frete')::numeric,
      avista => e->>'avista',
      reclamante => e->>'reclamante',
      reclamante_fone => e->>'reclamante_fone',
      doc_inf => e->>'doc_inf',
      destinatario => e->>'destinatario',
      cnpj_dest => e->>'cnpj_dest',
      dest_fone => e->>'dest_fone',
      dest_endereco => e->>'dest_endereco',
      dest_bairro => e->>'dest_bairro',
      dest_cidade => e->>'dest_cidade',
      dest_cep => e->>'dest_cep',
      anotacoes => e->>'anotacoes',
      ufrem => e->>'ufrem',
      ufdest => e->>'ufdest',
      sac => e->>'sac',
      data_sac => (e->>'data_sac')::timestamp,
      sigla_origem => e->>'sigla_origem',
      sigla_destino => e->>'sigla_destino',
      vl_declarado => (e->>'vl_declarado')::numeric,
      recvalor_cod_grupoempresa => (e->>'recvalor_cod_grupoempresa')::integer,
      recvalor_numero_nd => (e->>'recvalor_numero_nd')::integer,
      tipo_servico => e->>'tipo_servico',
      status_romaneio => e->>'status_romaneio',
      retornaseq => (e->>'retornaseq')::integer,
      acao_web => e->>'acao_web',
      retornacodigogrupo => (e->>'retornacodigogrupo')::integer,
      retornanumitem => (e->>'retornanumitem')::integer,
      embalagem => e->>'embalagem',
      baixa_wap => (e->>'baixa_wap')::boolean,
      dt_chegada => (e->>'dt_chegada')::timestamp,
      retmsg => e->>'retmsg',
      dt_saida => (e->>'dt_saida')::timestamp,
      dt_conferencia => (e->>'dt_conferencia')::timestamp,
      id_conteudo => (e->>'id_conteudo')::integer,
      dh_wap => (e->>'dh_wap')::timestamp,
      id_tracking => (e->>'id_tracking')::integer,
      obs_tracking => e->>'obs_tracking',
      prefixo => e->>'prefixo',
      id_ocoren_clie => (e->>'id_ocoren_clie')::integer);
    ordem := posicao;
    retornanumitem := r.retornanumitem;
    retmsg := r.retmsg;
    cm_erro_liquidacao := null;
    if e->>'status_romaneio' = 'E' and coalesce(r.retmsg, '') = '' then
      select i.cm_erro_liquidacao into cm_erro_liquidacao from dbo.romaneioitem i
       where i.cod_grp_emp_origem = r.retornacodigogrupo and i.numero_seq = r.retornaseq
         and i.num_item = r.retornanumitem;
    end if;
    return next;
  end loop;
  atual := null;
  perform dbo.romaneio_aplica_nd_pendentes();
  perform set_config('korvelta.romaneio_nd_adiado', 'off', true);
exception when others then
  raise exception using message = sqlerrm, errcode = sqlstate, hint = 'item=' || coalesce(atual::text, '');
end;
$$;
