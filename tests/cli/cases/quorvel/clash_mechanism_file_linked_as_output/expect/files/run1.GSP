FORMAT=1
.
ETHENE            28.054      1  ETH             
PROPANE           44.097      1  ALK1            
PROPENE           42.081      1  OLE1            
